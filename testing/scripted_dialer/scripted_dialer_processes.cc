// The scripted dialers of this process, as /proc shows them, and where the dialer lies.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "testing/scripted_dialer.h"

namespace testing_support {
namespace {

// The stat line of a process, or "" when it has gone meanwhile.
std::string ProcessStat(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  ssize_t got = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

}  // namespace

int RunningDialers() {
  namespace fs = std::filesystem;
  const std::string parent = std::to_string(::getpid());
  int running = 0;
  std::error_code error;
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    const std::string pid = process.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // "PID (COMMAND) STATE PPID ..."; the command is the program's name cut to 15 bytes.
    std::string stat = ProcessStat(process.path() / "stat");
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.find("(scripted_dialer)") == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string state, ppid;
    fields >> state >> ppid;
    if (ppid == parent && state != "Z" && state != "X") ++running;
  }
  return running;
}

std::string ScriptedDialerPath() { return SCRIPTED_DIALER_PATH; }

}  // namespace testing_support
