// What the client's benchmarks under Wine share: programs started and ended, windows told
// painted by what the screen shows at a probe, and the CPU a process (and the prefix's
// wineserver) uses over an idle spell.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wine_bench {

constexpr int kIdleSeconds = 10;
constexpr double kIdleGoal = 1.0;  // idle CPU, in percent of one core
constexpr DWORD kShowLimitMs = 60000;
inline const std::wstring kLoginTitle = L"Kestro联机加速器 3.0.1   ";
// Every login window and the bare one have a Night (#14213D) header band, as the main panel
// has; the drawer is white under its title.
constexpr POINT kBand{5, 20};
constexpr COLORREF kNight = RGB(0x14, 0x21, 0x3D), kWhite = RGB(0xFF, 0xFF, 0xFF);

const char* Verdict(bool met);
double NowMs();
std::wstring Quoted(const std::wstring& text);
// The folder this program stands in.
std::filesystem::path OwnFolder();
// The client's services (web, control, chat) at `address` ("host:port") for the programs
// this one starts.
void PointServicesAt(const std::wstring& address);

// A program started, ended (TerminateProcess) with the programs it started when the object
// goes.
class Program {
 public:
  explicit Program(std::wstring commandLine);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return info_.hProcess != nullptr; }
  bool ended() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }
  DWORD id() const { return info_.dwProcessId; }
  // The user and kernel CPU time it used so far, in ms; negative when it cannot be told.
  double CpuMs() const;

 private:
  PROCESS_INFORMATION info_{};
};

// True once `window` is shown and holds `colour` at `probe` (window pixels) on the screen.
bool ShowsAt(HWND window, POINT probe, COLORREF colour);

// A window that tells its program painted: the shown top-level window of that title holding
// the colour at the probe.
struct Painted {
  std::wstring title;
  POINT probe;
  COLORREF colour;
};
bool ShowsPainted(const Painted& painted);
// Waits until every window of `windows` shows painted; false when the program ended or the
// limit passed first. `ms` is the time since `start` by then.
bool WaitPainted(const Program& program, const std::vector<Painted>& windows, double start, double& ms);

struct Idle {
  double percent = -1;  // of one core, the program's own
  double server = -1;   // of one core, the wineserver's meanwhile
};
// The CPU over kIdleSeconds of `program` and, where `serverStat` (a /proc stat file of the
// host, as a Windows path) can be read, of the wineserver.
Idle MeasureIdle(const Program& program, const std::string& serverStat);
void PrintIdle(const char* what, const Idle& idle);

}  // namespace wine_bench
