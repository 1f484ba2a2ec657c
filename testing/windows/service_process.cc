// kestro-service under Wine: the reference service is a program of the build host, which Wine
// starts as a host process of its own, with no pipe to its output and no process to wait on.
// So a host shell writes the service's process id and its first line into files that this
// side polls, and the host's kill ends it. Paths go to the host as Wine maps them.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "service_process.h"
#include "testing/reference_service.h"

namespace testing_support {
namespace {

constexpr ULONGLONG kStartLimitMs = 20000;
constexpr ULONGLONG kEndLimitMs = 20000;
constexpr DWORD kPollMs = 10;

// The host's path of a file or folder, through Wine's own export of kernel32; empty when this
// is no Wine or the path has none.
std::string HostPath(const std::filesystem::path& path) {
  using Convert = char*(CDECL*)(const wchar_t*);
  auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return {};
  char* host = convert(std::filesystem::absolute(path).wstring().c_str());
  if (host == nullptr) return {};
  std::string result = host;
  ::HeapFree(::GetProcessHeap(), 0, host);
  return result;
}

// A word for the host shell: single-quoted, a quote inside closed and reopened.
std::string ShellWord(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Starts a host program; Wine splits the command line by the system's rules. For a host
// program Wine makes no process object: it answers with a null process handle and leaves the
// thread handle as whatever its own stack held, often the value of a live handle of ours
// (a thread's, an event's). Closing that would end a handle this program still waits on, so
// the handles are closed only when there is a process behind them.
bool StartHostProgram(std::string commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process)) {
    return false;
  }
  if (process.hProcess != nullptr) {
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  return true;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HostProcessExists(int pid) {
  return ::GetFileAttributesA(("Z:\\proc\\" + std::to_string(pid)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

ServiceProcess StartServiceProcess(const std::filesystem::path& fixtures, const std::filesystem::path& record,
                                   std::vector<std::string> launcher) {
  ServiceProcess service;
  wchar_t temporary[MAX_PATH + 1];
  if (::GetTempPathW(MAX_PATH + 1, temporary) == 0) return service;
  const std::string name = "kestro-service-" + std::to_string(::GetCurrentProcessId()) + "-" +
                           std::to_string(::GetTickCount64());
  const std::filesystem::path pidFile = std::filesystem::path(temporary) / (name + ".pid");
  const std::filesystem::path lineFile = std::filesystem::path(temporary) / (name + ".out");
  std::string command;
  for (const std::string& word : launcher) command += ShellWord(word) + " ";
  command += ShellWord(KESTRO_SERVICE_PATH) + " --fixtures " + ShellWord(HostPath(fixtures));
  if (!record.empty()) command += " --record " + ShellWord(HostPath(record));
  // The installer a test serves, named by its variable as the system names files.
  if (const char* installer = std::getenv("KESTRO_SERVICE_INSTALLER"); installer != nullptr && *installer != '\0') {
    command += " --installer " + ShellWord(HostPath(installer));
  }
  // No service without its process id on record (nothing could end it), and none holding this
  // program's standard error, which Wine hands to host programs: a service left behind would
  // keep the test runner waiting on that pipe long after this program ended.
  const std::string script = "echo $$ > " + ShellWord(HostPath(pidFile)) + " && exec " + command + " > " +
                             ShellWord(HostPath(lineFile)) + " 2>&1 < /dev/null";
  if (!StartHostProgram("/bin/sh -c \"" + script + "\"")) return service;

  const ULONGLONG deadline = ::GetTickCount64() + kStartLimitMs;
  std::string line;
  while (::GetTickCount64() < deadline) {
    line = ReadAll(lineFile);
    if (line.find('\n') != std::string::npos) break;
    ::Sleep(kPollMs);
  }
  service.pid = std::atoi(ReadAll(pidFile).c_str());
  if (service.pid <= 0) service.pid = -1;
  service.port = AnnouncedPort(line.substr(0, line.find('\n')));
  std::error_code ignored;
  std::filesystem::remove(pidFile, ignored);
  std::filesystem::remove(lineFile, ignored);
  return service;
}

void EndServiceProcess(int pid) {
  if (pid <= 0 || !StartHostProgram("/bin/kill -TERM " + std::to_string(pid))) return;
  const ULONGLONG deadline = ::GetTickCount64() + kEndLimitMs;
  while (HostProcessExists(pid) && ::GetTickCount64() < deadline) ::Sleep(kPollMs);
}

}  // namespace testing_support
