// command_recorder: stands in for a program of the installation by its name (a copy named
// cmdIKE.exe beside the engine) and records how it was started. It appends "NAME ARGUMENTS"
// to the file KESTRO_COMMAND_LOG names, runs the real program of its name from the folder
// "real" beside it with the same arguments and standard handles, appends "end NAME" once it
// has ended, and exits with its status.
#include <windows.h>

#include <fstream>
#include <string>

namespace {

std::string Environment(const char* name) {
  char value[1024];
  DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void Record(const std::string& line) {
  std::ofstream(Environment("KESTRO_COMMAND_LOG"), std::ios::binary | std::ios::app) << line << "\n";
}

// The command line after the program's own name, as it was given.
std::string Arguments() {
  const char* line = ::GetCommandLineA();
  bool quoted = false;
  for (; *line != '\0'; ++line) {
    if (*line == '"') quoted = !quoted;
    if (*line == ' ' && !quoted) break;
  }
  while (*line == ' ') ++line;
  return line;
}

}  // namespace

int main() {
  char own[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, own, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  const std::string path(own, length);
  const std::size_t slash = path.find_last_of('\\');
  const std::string file = path.substr(slash + 1);
  const std::string name = file.substr(0, file.rfind('.'));
  const std::string arguments = Arguments();
  Record(name + " " + arguments);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  std::string command = "\"" + path.substr(0, slash) + "\\real\\" + file + "\" " + arguments;
  DWORD status = 1;
  if (::CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
    ::WaitForSingleObject(started.hProcess, INFINITE);
    ::GetExitCodeProcess(started.hProcess, &status);
    ::CloseHandle(started.hProcess);
    ::CloseHandle(started.hThread);
  }
  Record("end " + name);
  return static_cast<int>(status);
}
