#include "host_path.h"

#include <algorithm>

#include "platform/ansi.h"
#include "platform/places.h"

namespace platform::linux_host {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string HostPath(std::string_view ansiPath) {
  std::string path = ansi::ToUtf8(ansiPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  // "C:/..." names the system drive; other letters name folders beside it.
  if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
    std::string drive = ansi::ToUtf8(places::DriveRoot());
    if (path[0] != 'C' && path[0] != 'c') {
      drive = drive.substr(0, drive.rfind('/') + 1) + static_cast<char>(path[0] | 0x20);
    }
    path = drive + path.substr(2);
  }
  return path;
}

std::string AnsiPath(std::string_view hostPath) { return ansi::FromUtf8(hostPath); }

}  // namespace platform::linux_host
