/*
 * Joins a relative path to the host folder and returns the result only if a plain file is there.
 */
#include "platform/fs.h"
#include "win32.h"

namespace platform::fs {

// The system's file names ignore case already: the path names the file or nothing.
std::optional<std::string> FindFileIgnoringCase(std::string_view hostFolder, std::string_view ansiPath) {
  constexpr size_t kMaxPath = 4096;
  // A drive letter alone is enough: "C:a.txt" also skips the host folder.
  bool absolute = (ansiPath.size() >= 2 && ansiPath[1] == ':') ||
                  (!ansiPath.empty() && (ansiPath[0] == '\\' || ansiPath[0] == '/'));
  std::string path;
  if (!absolute) {
    path = hostFolder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  }
  path += ansiPath;
  if (path.size() > kMaxPath) return std::nullopt;
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  // An empty `ansiPath` ends here too, since the joined path then names the folder itself.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return std::nullopt;
  }
  return path;
}

}  // namespace platform::fs
