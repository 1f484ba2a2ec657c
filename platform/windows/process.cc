// Programs started through the system's own calls: CreateProcessA, with the request's input
// on a pipe as the child's standard input; "runas" through ShellExecuteExA when the process
// is not elevated already. Processes found and ended through the Toolhelp snapshot.
#include "platform/process.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <thread>

#include "platform/elevation.h"
#include "platform/fs.h"
#include "win32.h"
// After the system's main header, which they need.
#include <shellapi.h>
#include <tlhelp32.h>

namespace platform::process {
namespace {

bool HasFolder(std::string_view program) { return program.find_first_of("\\/") != std::string_view::npos; }

bool IsProgramFile(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string RunningProgramFolder() {
  char path[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::string own(path, length);
  return own.substr(0, own.find_last_of("\\/") + 1);
}

// The calling module's folder, then the running program's, then the system's search path.
std::string Resolve(std::string_view program) {
  std::string name(program);
  if (HasFolder(name)) return IsProgramFile(name) ? name : std::string();
  for (const std::string& folder : {fs::InstallDirectory(), RunningProgramFolder()}) {
    if (!folder.empty() && IsProgramFile(folder + name)) return folder + name;
  }
  char found[MAX_PATH];
  DWORD length = ::SearchPathA(nullptr, name.c_str(), ".exe", MAX_PATH, found, nullptr);
  return length > 0 && length < MAX_PATH ? std::string(found, length) : std::string();
}

// The volume and file numbers that name a file whatever path reaches it; false when nothing
// is there.
bool FileIdentity(const std::string& path, std::uint64_t& volume, std::uint64_t& index) {
  HANDLE file = ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (!ok) return false;
  volume = info.dwVolumeSerialNumber;
  index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

std::string ImageOf(DWORD pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return {};
  char path[MAX_PATH * 4];
  DWORD length = sizeof path;
  bool ok = ::QueryFullProcessImageNameA(process, 0, path, &length) != 0;
  ::CloseHandle(process);
  return ok ? std::string(path, length) : std::string();
}

template <typename Wanted>
std::vector<int> ProcessesWhere(Wanted wanted) {
  std::vector<int> ids;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot, &entry); more; more = ::Process32Next(snapshot, &entry)) {
    if (wanted(entry)) ids.push_back(static_cast<int>(entry.th32ProcessID));
  }
  ::CloseHandle(snapshot);
  std::sort(ids.begin(), ids.end());
  return ids;
}

long StartElevated(const std::string& path, const StartRequest& request) {
  // The elevated program gets no pipe from an unelevated caller: a request that must hand
  // it a secret cannot be kept.
  if (!request.input.empty()) return kAccessDenied;
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "runas";
  info.lpFile = path.c_str();
  info.lpParameters = request.parameters.c_str();
  info.nShow = request.show == Show::Hidden ? SW_HIDE : SW_SHOWNORMAL;
  if (::ShellExecuteExA(&info)) return kSuccess;
  return static_cast<long>(::GetLastError());
}

}  // namespace

long Start(const StartRequest& request) {
  std::string path = Resolve(request.program);
  if (path.empty()) return kFileNotFound;
  if (request.verb == Verb::RunAs && !elevation::IsElevated()) return StartElevated(path, request);

  std::string commandLine = QuoteArgument(path);
  if (!request.parameters.empty()) commandLine += " " + request.parameters;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = request.show == Show::Hidden ? SW_HIDE : SW_SHOWNORMAL;
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!request.input.empty()) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return static_cast<long>(::GetLastError());
    ::SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION started{};
  DWORD flags = request.show == Show::Hidden ? CREATE_NO_WINDOW : 0;
  BOOL ok = ::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, readEnd != nullptr, flags, nullptr,
                             nullptr, &startup, &started);
  long status = ok ? kSuccess : static_cast<long>(::GetLastError());
  if (readEnd != nullptr) ::CloseHandle(readEnd);
  if (ok) {
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
  }
  if (writeEnd != nullptr) {
    if (!ok) {
      ::CloseHandle(writeEnd);
    } else {
      // Written apart, so a child that reads late never holds the caller up.
      std::thread([writeEnd, input = request.input] {
        DWORD written = 0;
        ::WriteFile(writeEnd, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        ::CloseHandle(writeEnd);
      }).detach();
    }
  }
  return status;
}

bool ProgramExists(std::string_view path) { return IsProgramFile(std::string(path)); }

std::vector<int> FindByName(std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  return ProcessesWhere([&](const PROCESSENTRY32& entry) { return same(entry.szExeFile, name); });
}

std::vector<int> FindByProgram(std::string_view path) {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  if (!FileIdentity(std::string(path), volume, index)) return {};
  return ProcessesWhere([&](const PROCESSENTRY32& entry) {
    std::string image = ImageOf(entry.th32ProcessID);
    std::uint64_t itsVolume = 0;
    std::uint64_t itsIndex = 0;
    return !image.empty() && FileIdentity(image, itsVolume, itsIndex) && itsVolume == volume && itsIndex == index;
  });
}

bool Terminate(int pid) {
  HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  bool ended = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT && ::TerminateProcess(process, 1) != 0;
  ::CloseHandle(process);
  return ended;
}

bool IsRunning(int pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

bool IsWow64Process() {
  BOOL wow = FALSE;
  return ::IsWow64Process(::GetCurrentProcess(), &wow) && wow;
}

}  // namespace platform::process
