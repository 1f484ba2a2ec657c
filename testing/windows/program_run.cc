/*
 * Runs a program with the given text as its standard input and returns its exit status, or -1 when
 * it could not be run or did not end within the wait.
 */
#include "testing/program_run.h"

#include <windows.h>

namespace testing_support {

long RunWithInput(const std::filesystem::path& program, const std::string& arguments, const std::string& input) {
  // The child must inherit the read end only: if it also held the write end, it would never see
  // the end of its input.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return -1;
  ::SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  std::string command = "\"" + program.string() + "\" " + arguments;
  const bool ran =
      ::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
  ::CloseHandle(readEnd);
  DWORD written = 0;
  // This process's copy of the read end is already closed, so a program that exits early makes the
  // write fail instead of blocking it.
  if (ran) ::WriteFile(writeEnd, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  ::CloseHandle(writeEnd);
  if (!ran) return -1;
  DWORD status = 0;
  const bool ended = ::WaitForSingleObject(started.hProcess, 120000) == WAIT_OBJECT_0 &&
                     ::GetExitCodeProcess(started.hProcess, &status);
  ::CloseHandle(started.hProcess);
  ::CloseHandle(started.hThread);
  return ended ? static_cast<long>(status) : -1;
}

}  // namespace testing_support
