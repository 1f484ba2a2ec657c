// The drives the host presents: the system drive, the system root, and letter folders
// beside the system drive's.
#include <sys/stat.h>

#include <algorithm>

#include "host_path.h"
#include "platform/fs.h"
#include "platform/places.h"

namespace platform::fs {
namespace {

// `path` lies at or under `folder` (host paths without trailing separators); the rest
// after the folder goes to `rest`.
bool Under(const std::string& path, const std::string& folder, std::string& rest) {
  // An empty folder stands for the root, so any absolute path lies under it and is its own rest.
  if (folder.empty()) {
    if (path.empty() || path[0] != '/') return false;
    rest = path;
    return true;
  }
  if (path.compare(0, folder.size(), folder) != 0) return false;
  // The prefix must end at a separator: "/a/bc" is not under "/a/b".
  if (path.size() > folder.size() && path[folder.size()] != '/') return false;
  rest = path.substr(folder.size());
  return true;
}

// Swaps the last component of the drive root for the letter: "/x/root" with 'd' gives "/x/d".
// Without a slash, rfind's npos + 1 wraps to 0 and the letter alone is left.
std::string LetterFolder(const std::string& driveRoot, char lower) {
  return driveRoot.substr(0, driveRoot.rfind('/') + 1) + lower;
}

}  // namespace

std::string LogicalDrives() {
  std::string driveRoot = linux_host::HostPath(places::DriveRoot());
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // C and Z are listed without a look at the disk; the other letters need an existing folder.
    if (letter == 'C' || letter == 'Z') {
      letters += letter;
      continue;
    }
    struct stat st {};
    std::string folder = LetterFolder(driveRoot, static_cast<char>(letter | 0x20));
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) letters += letter;
  }
  return letters;
}

std::string DrivePathOf(std::string_view hostPath) {
  std::string path = linux_host::HostPath(hostPath);
  if (path.empty() || path[0] != '/') return {};
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string driveRoot = linux_host::HostPath(places::DriveRoot());
  std::string rest;
  char drive = 0;
  // The order decides the letter: the system root can contain the other drives' folders, so Z is
  // tried last, when neither C nor a letter folder holds the path.
  if (Under(path, driveRoot, rest)) {
    drive = 'C';
  } else {
    for (char letter : LogicalDrives()) {
      if (letter != 'C' && letter != 'Z' && Under(path, LetterFolder(driveRoot, static_cast<char>(letter | 0x20)), rest)) {
        drive = letter;
        break;
      }
    }
  }
  if (drive == 0 && Under(path, linux_host::HostPath(places::SystemRoot()), rest)) drive = 'Z';
  if (drive == 0) return {};
  // An empty rest is the drive's own root and becomes "C:\"; a rest of "/a/b" becomes "C:\a\b".
  std::string system = std::string(1, drive) + ":" + (rest.empty() ? "/" : rest);
  std::replace(system.begin(), system.end(), '/', '\\');
  return linux_host::AnsiPath(system);
}

}  // namespace platform::fs
