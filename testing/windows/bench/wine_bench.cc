// What the client's benchmarks under Wine share.
#include "wine_bench.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace wine_bench {
namespace {

// The user and kernel CPU time the process `id` used so far, in ms, as the system's process
// list tells it (under Wine GetProcessTimes answers far too little for another process; the
// list is read from the host's accounting); negative when it is not listed.
double ProcessCpuMs(DWORD id) {
  std::vector<char> buffer(1 << 20);
  ULONG length = 0;
  while (NtQuerySystemInformation(SystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                                  &length) != 0) {
    if (buffer.size() >= (64u << 20)) return -1;
    buffer.resize(buffer.size() * 2);
  }
  for (std::size_t at = 0;;) {
    const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
    if (reinterpret_cast<ULONG_PTR>(entry->UniqueProcessId) == id) {
      return static_cast<double>(entry->UserTime.QuadPart + entry->KernelTime.QuadPart) / 10000.0;  // 100 ns
    }
    if (entry->NextEntryOffset == 0) return -1;
    at += entry->NextEntryOffset;
  }
}

// The CPU time in ms a Linux process has used, from its /proc stat file (utime and stime,
// fields 14 and 15, in the kernel's 100 ticks a second); negative when it cannot be read.
double StatCpuMs(const std::string& statFile) {
  std::ifstream file(statFile);
  std::string line;
  if (statFile.empty() || !std::getline(file, line) || line.rfind(')') == std::string::npos) return -1;
  std::istringstream fields(line.substr(line.rfind(')') + 1));  // from field 3 on
  std::string field;
  long ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stol(field);
  }
  return static_cast<double>(ticks) * 10.0;
}

// Ends what `parent` started, and what those started, once `parent` has ended. A child the
// parent was still creating when it was ended stays suspended for ever, its first thread
// never resumed (as on Windows): ending the whole tree is the only way such a run leaves
// nothing behind. Wine keeps a dead parent's id in its children's entries.
void EndChildrenOf(DWORD parent) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  std::vector<DWORD> children;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent) children.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  for (DWORD child : children) {
    // Held open while its own children are looked for, so its id names no other process.
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, child);
    if (process == nullptr) continue;
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 10000);
    EndChildrenOf(child);
    CloseHandle(process);
  }
}

}  // namespace

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / frequency;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

std::filesystem::path OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return std::filesystem::path(path).parent_path();
}

void PointServicesAt(const std::wstring& address) {
  for (const wchar_t* name : {L"KESTRO_WEB_HOST", L"KESTRO_CONTROL_HOST", L"KESTRO_CHAT_HOST"}) {
    SetEnvironmentVariableW(name, address.c_str());
  }
}

Program::Program(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) {
    info_ = {};
  }
}

Program::~Program() {
  if (info_.hProcess == nullptr) return;
  TerminateProcess(info_.hProcess, 0);
  WaitForSingleObject(info_.hProcess, 10000);
  EndChildrenOf(info_.dwProcessId);
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

double Program::CpuMs() const { return ProcessCpuMs(info_.dwProcessId); }

bool ShowsAt(HWND window, POINT probe, COLORREF colour) {
  RECT rect;
  if (window == nullptr || !IsWindowVisible(window) || !GetWindowRect(window, &rect)) return false;
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, rect.left + probe.x, rect.top + probe.y);
  ReleaseDC(nullptr, screen);
  return pixel == colour;
}

bool ShowsPainted(const Painted& painted) {
  return ShowsAt(FindWindowW(nullptr, painted.title.c_str()), painted.probe, painted.colour);
}

bool WaitPainted(const Program& program, const std::vector<Painted>& windows, double start, double& ms) {
  while (program.started() && !program.ended() && NowMs() - start < kShowLimitMs) {
    if (std::all_of(windows.begin(), windows.end(), ShowsPainted)) {
      ms = NowMs() - start;
      return true;
    }
    Sleep(2);
  }
  return false;
}

Idle MeasureIdle(const Program& program, const std::string& serverStat) {
  const double before = program.CpuMs(), serverBefore = StatCpuMs(serverStat), start = NowMs();
  Sleep(kIdleSeconds * 1000);
  const double after = program.CpuMs(), serverAfter = StatCpuMs(serverStat), elapsed = NowMs() - start;
  Idle idle;
  if (before >= 0 && after >= 0) idle.percent = 100.0 * (after - before) / elapsed;
  if (serverBefore >= 0 && serverAfter >= 0) idle.server = 100.0 * (serverAfter - serverBefore) / elapsed;
  return idle;
}

void PrintIdle(const char* what, const Idle& idle) {
  std::printf("  idle, %s: %.2f %% of one core over %d s   goal <= %.0f %%  %s", what, idle.percent, kIdleSeconds,
              kIdleGoal, Verdict(idle.percent >= 0 && idle.percent <= kIdleGoal));
  if (idle.server >= 0) std::printf("   (the wineserver meanwhile: %.2f %%)", idle.server);
  std::printf("\n");
}

}  // namespace wine_bench
