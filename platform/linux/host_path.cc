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
  // "C:/..." names the system drive, "Z:/..." the system root; other letters name folders
  // beside the system drive.
  if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
    std::string drive = ansi::ToUtf8(places::DriveRoot());
    char letter = static_cast<char>(path[0] | 0x20);
    if (letter == 'z') {
      drive = ansi::ToUtf8(places::SystemRoot());
    } else if (letter != 'c') {
      drive = drive.substr(0, drive.rfind('/') + 1) + letter;
    }
    std::string rest = path.substr(2);
    path = drive.empty() && rest.empty() ? "/" : drive + rest;
  }
  return path;
}

std::string AnsiPath(std::string_view hostPath) { return ansi::FromUtf8(hostPath); }

}  // namespace platform::linux_host
