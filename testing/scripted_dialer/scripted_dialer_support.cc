/*
 * Lets a test prepare the scripted dialer's input and look at what it did. Scripts and logs are
 * found by server name in one folder, under the names the dialer itself opens, and running dialers
 * are counted from /proc.
 */
#include "testing/scripted_dialer.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ras/dial_states.h"
#include "testing/files.h"

namespace testing_support {

std::string ConnectScript(const std::string& interfaceName, const std::string& address,
                          unsigned stepMilliseconds, bool tun) {
  const std::string delay = " " + std::to_string(stepMilliseconds) + "\n";
  std::string script;
  for (std::uint32_t state : platform::ras_host::kConnectStates) script += "state " + std::to_string(state) + delay;
  return script + "connected " + interfaceName + " " + address + " " + std::to_string(stepMilliseconds) +
         (tun ? " tun\n" : "\n");
}

namespace {

// The stat line of a process, or "" when it has gone meanwhile.
std::string ProcessStat(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  // One read is enough: the fields needed stand at the start of the line.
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
  // With an error code, a /proc that cannot be opened gives an empty loop and a count of 0 instead
  // of an exception.
  for (const auto& process : fs::directory_iterator("/proc", error)) {
    const std::string pid = process.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // "PID (COMMAND) STATE PPID ..."; the command is the program's name cut to 15 bytes.
    std::string stat = ProcessStat(process.path() / "stat");
    // Searched from the end, because a command may itself contain ')' or spaces.
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos || stat.find("(scripted_dialer)") == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string state, ppid;
    fields >> state >> ppid;
    // Counts direct children; a zombie (Z) or dead (X) process has ended and merely awaits its
    // parent.
    if (ppid == parent && state != "Z" && state != "X") ++running;
  }
  return running;
}

std::string ScriptedDialerPath() { return SCRIPTED_DIALER_PATH; }

void WriteDialScript(const std::filesystem::path& folder, const std::string& server,
                     const std::string& script) {
  // The temporary stream closes at the end of the statement, so the script is written out before a
  // dialer can be started on it.
  std::ofstream(folder / (server + ".script"), std::ios::binary) << script;
}

std::vector<std::string> ReadDialLog(const std::filesystem::path& folder, const std::string& server) {
  std::istringstream log(ReadFileBytes(folder / (server + ".log")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

}  // namespace testing_support
