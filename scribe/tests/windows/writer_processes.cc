#include <windows.h>

#include <vector>

#include "writer_processes.h"

namespace scribe::testing {

namespace {

// The writer program stands beside the test program.
std::string WriterProgram() {
  char own[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, own, MAX_PATH);
  std::string path(own, length < MAX_PATH ? length : 0);
  return path.substr(0, path.find_last_of("\\/") + 1) + "scribe_log_writer.exe";
}

}  // namespace

bool RunWriterProcesses(const std::string& folder, const std::string& file, int processes, int lines) {
  const std::string program = WriterProgram();
  std::vector<HANDLE> started;
  bool ok = true;
  for (int writer = 0; writer < processes && ok; ++writer) {
    std::string line = "\"" + program + "\" \"" + folder + "\" " + file + " " + std::to_string(writer) +
                       " " + std::to_string(lines);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ok = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) != 0;
    if (ok) {
      ::CloseHandle(process.hThread);
      started.push_back(process.hProcess);
    }
  }
  for (HANDLE process : started) {
    DWORD status = 1;
    // Two minutes: a limit only a hang reaches.
    ok = ::WaitForSingleObject(process, 120000) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process, &status) &&
         status == 0 && ok;
    ::CloseHandle(process);
  }
  return ok;
}

}  // namespace scribe::testing
