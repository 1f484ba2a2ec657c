/*
 * Lists the host's drive letters from the system's bit mask and brings drive paths to one
 * spelling, with a capital letter and backslashes.
 */
#include <cctype>

#include "platform/fs.h"
#include "win32.h"

namespace platform::fs {

std::string LogicalDrives() {
  DWORD mask = ::GetLogicalDrives();
  std::string letters;
  // Bit 0 is A, so a mask of 12 (bits 2 and 3) gives "CD".
  for (int bit = 0; bit < 26; ++bit) {
    if ((mask & (1u << bit)) != 0) letters += static_cast<char>('A' + bit);
  }
  return letters;
}

// Paths of this host are drive paths already.
std::string DrivePathOf(std::string_view hostPath) {
  // The separator is required: "C:" and "C:a" depend on the drive's current folder and give an
  // empty result, while "c:/a/b" becomes "C:\a\b".
  if (hostPath.size() < 3 || !std::isalpha(static_cast<unsigned char>(hostPath[0])) || hostPath[1] != ':' ||
      (hostPath[2] != '\\' && hostPath[2] != '/')) {
    return {};
  }
  std::string path(hostPath);
  path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace platform::fs
