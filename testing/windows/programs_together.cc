/*
 * Starts all the commands without waiting in between, so that they run side by side, then waits
 * for them in the order they were started. The result is true only if each one started and ended
 * with status 0.
 */
#include "testing/programs_together.h"

#include <windows.h>

namespace testing_support {
namespace {

// A program named without a folder stands beside the test program.
std::string ProgramPath(const std::string& program) {
  if (program.find_first_of("\\/") != std::string::npos) return program;
  char own[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, own, MAX_PATH);
  // A path that did not fit counts as empty, which leaves the bare program name for CreateProcess
  // to look up.
  std::string path(own, length < MAX_PATH ? length : 0);
  return path.substr(0, path.find_last_of("\\/") + 1) + program;
}

std::string CommandLine(const std::vector<std::string>& command) {
  std::string line;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const std::string word = i == 0 ? ProgramPath(command[i]) : command[i];
    line += (i == 0 ? "\"" : " \"") + word + "\"";
  }
  return line;
}

}  // namespace

bool RunTogether(const std::vector<std::vector<std::string>>& commands, int limitMs) {
  std::vector<HANDLE> started;
  bool ok = true;
  for (const std::vector<std::string>& command : commands) {
    if (command.empty()) return false;
    std::string line = CommandLine(command);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) == 0) {
      ok = false;
      // The programs already started are still waited for below.
      break;
    }
    ::CloseHandle(process.hThread);
    started.push_back(process.hProcess);
  }
  for (HANDLE process : started) {
    DWORD status = 1;
    // The limit applies to each wait, not to the whole run. `ok` comes last so that an earlier
    // failure does not skip the wait.
    ok = ::WaitForSingleObject(process, static_cast<DWORD>(limitMs)) == WAIT_OBJECT_0 &&
         ::GetExitCodeProcess(process, &status) && status == 0 && ok;
    ::CloseHandle(process);
  }
  return ok;
}

}  // namespace testing_support
