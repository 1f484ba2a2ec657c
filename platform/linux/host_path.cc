#include "host_path.h"

#include <algorithm>

#include "platform/ansi.h"

namespace platform::linux_host {

std::string HostPath(std::string_view ansiPath) {
  std::string path = ansi::ToUtf8(ansiPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string AnsiPath(std::string_view hostPath) { return ansi::FromUtf8(hostPath); }

}  // namespace platform::linux_host
