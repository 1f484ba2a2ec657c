// Start-up and idle CPU of the client's windows on Windows (run under Wine by the Windows test
// run, wineserver up): the time from starting each program until its window shows painted —
// Kestro.exe's login window, the login skin through the framework on the Win32 backend, and
// bare Win32 windows, plain and layered — as medians of a few alternating runs; then the CPU
// over 10 s of Kestro.exe left with its login window open and of the main panel's and the
// drawer's skins shown through the framework. Prints figures beside their goals; asserts
// nothing.
//
//   client_wine_bench INSTALL_FOLDER [SERVER_STAT]
// INSTALL_FOLDER is a copy of the installation the client's runs may write to; its services
// are pointed at a closed loopback port, so nothing leaves the machine. SERVER_STAT, under
// Wine, is the /proc stat file of the prefix's wineserver (as a Windows path, Z:\proc\PID\stat):
// the CPU the server spends meanwhile is printed beside each idle figure, since a Wine
// program's waits and messages are partly the server's work. ui_start_bare.exe and
// ui_skin_window.exe stand beside this program.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr int kIdleSeconds = 10;
constexpr DWORD kShowLimitMs = 60000;
// After a program is ended Wine's desktop takes up to about 2 s before the next window may
// take the foreground (a plain window then shows 2 s late): every start waits this long after
// the last end, so each starts on a settled desktop.
constexpr DWORD kSettleMs = 3000;
// The goals: start-up against the bare window's, idle CPU in percent of one core.
constexpr double kTimeGoal = 1.5, kIdleGoal = 1.0;
const std::wstring kLoginTitle = L"Kestro联机加速器 3.0.1   ";

// A window that tells its program painted: the shown top-level window of that title holding
// the colour at the probe (window pixels) on the screen.
struct Painted {
  std::wstring title;
  POINT probe;
  COLORREF colour;
};
// Every login window and the bare one have a Night (#14213D) header band, as the main panel
// has; the drawer is white under its title.
constexpr POINT kBand{5, 20};
constexpr COLORREF kNight = RGB(0x14, 0x21, 0x3D), kWhite = RGB(0xFF, 0xFF, 0xFF);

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

// A program started, ended (TerminateProcess) when the object goes.
class Program {
 public:
  explicit Program(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info_)) {
      info_ = {};
    }
  }
  ~Program() {
    if (info_.hProcess == nullptr) return;
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return info_.hProcess != nullptr; }
  bool ended() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }
  double CpuMs() const { return ProcessCpuMs(info_.dwProcessId); }

 private:
  PROCESS_INFORMATION info_{};
};

bool ShowsPainted(const Painted& painted) {
  HWND window = FindWindowW(nullptr, painted.title.c_str());
  RECT rect;
  if (window == nullptr || !IsWindowVisible(window) || !GetWindowRect(window, &rect)) return false;
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, rect.left + painted.probe.x, rect.top + painted.probe.y);
  ReleaseDC(nullptr, screen);
  return pixel == painted.colour;
}

// Waits until every window of `windows` shows painted; false when the program ended or the
// limit passed first. `ms` is the time since `start` by then.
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

struct Idle {
  double percent = -1;  // of one core, the program's own
  double server = -1;   // of one core, the wineserver's meanwhile
};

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

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// One of the programs measured: how it is started, the window that tells it painted, and
// whether its idle CPU with that window open is measured too (after its first start).
struct Subject {
  Subject(const char* label, std::wstring commandLine, Painted window, const char* idleLabel = nullptr)
      : label(label), commandLine(std::move(commandLine)), window(std::move(window)), idleLabel(idleLabel) {}

  const char* label;
  std::wstring commandLine;
  Painted window;
  const char* idleLabel;  // null: no idle figure
  std::vector<double> ms;
  Idle idle;
};

// What a client's run writes into its installation: every run starts as a first start.
void ForgetRuns(const std::filesystem::path& install) {
  std::error_code ignored;
  for (const char* name : {"user.ini", "log", "version.dat", "newversion.dat"}) {
    std::filesystem::remove_all(install / name, ignored);
  }
}

std::filesystem::path OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return std::filesystem::path(path).parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s INSTALL_FOLDER [SERVER_STAT]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path install = std::filesystem::absolute(argv[1]);
  const std::string serverStat = argc == 3 ? argv[2] : "";
  const std::filesystem::path own = OwnFolder();
  const std::wstring skin = (install / "Skin").wstring();
  // The client's services at a loopback port where nothing listens: its update check fails
  // at once, as with no network.
  for (const wchar_t* name : {L"KESTRO_WEB_HOST", L"KESTRO_CONTROL_HOST", L"KESTRO_CHAT_HOST"}) {
    SetEnvironmentVariableW(name, L"127.0.0.1:9");
  }
  const std::wstring bare = Quoted((own / "ui_start_bare.exe").wstring());
  const std::wstring skinWindow = Quoted((own / "ui_skin_window.exe").wstring()) + L" " + Quoted(skin);
  const std::filesystem::path client = install / "Kestro.exe";
  std::vector<Subject> subjects{
      {"bare Win32 window painted (WM_PAINT):    ", bare, {L"Kestro", kBand, kNight}},
      {"bare layered Win32 window painted:       ", bare + L" --layered", {L"Kestro", kBand, kNight}},
      {"login skin painted through the framework:", skinWindow + L" LoginWnd.xml", {L"LoginWnd.xml", kBand, kNight},
       "the login skin through the framework"},
  };
  const bool haveClient = std::filesystem::exists(client);
  if (haveClient) {
    subjects.emplace_back("Kestro.exe to login window painted:      ", Quoted(client.wstring()),
                          Painted{kLoginTitle, kBand, kNight}, "Kestro.exe with its login window open");
  }

  for (int run = 0; run < kRuns; ++run) {
    for (Subject& subject : subjects) {
      ForgetRuns(install);
      Sleep(kSettleMs);
      const double start = NowMs();
      Program program(subject.commandLine);
      double ms = 0;
      if (!WaitPainted(program, {subject.window}, start, ms)) {
        std::fprintf(stderr, "%s no painted window within %lu ms\n", subject.label, kShowLimitMs);
        return 1;
      }
      subject.ms.push_back(ms);
      if (run == 0 && subject.idleLabel != nullptr) {
        Sleep(2000);  // the update check and the machine's duties settle first
        subject.idle = MeasureIdle(program, serverStat);
      }
    }
  }
  ForgetRuns(install);

  // The main panel and the drawer as their skins show through the framework: what the
  // windows cost left alone, without the client's pages behind them.
  Idle panels;
  {
    Sleep(kSettleMs);
    Program program(skinWindow + L" MainWnd.xml SlideWnd.xml");
    double ms = 0;
    if (WaitPainted(program, {{L"MainWnd.xml", kBand, kNight}, {L"SlideWnd.xml", kBand, kWhite}}, NowMs(), ms)) {
      Sleep(2000);
      panels = MeasureIdle(program, serverStat);
    } else {
      std::fprintf(stderr, "the main panel's and the drawer's skins did not show painted\n");
    }
  }

  const double bareMs = Median(subjects[0].ms);
  std::printf("start-up under Wine (wineserver up, %lu ms after the last program ended), median of %d runs\n",
              kSettleMs, kRuns);
  for (const Subject& subject : subjects) std::printf("  %s %8.1f ms\n", subject.label, Median(subject.ms));
  if (!haveClient) std::printf("  Kestro.exe not measured: no %s\n", client.string().c_str());
  for (std::size_t i = 2; i < subjects.size(); ++i) {
    const double ratio = Median(subjects[i].ms) / bareMs;
    std::printf("  %s %5.2f x the bare window's   goal <= %.1f x  %s\n", i == 2 ? "login skin:" : "Kestro.exe:", ratio,
                kTimeGoal, Verdict(ratio <= kTimeGoal));
  }
  for (const Subject& subject : subjects) {
    if (subject.idleLabel != nullptr) PrintIdle(subject.idleLabel, subject.idle);
  }
  if (panels.percent >= 0) {
    PrintIdle("the main panel's and the drawer's skins through the framework (not signed in)", panels);
  }
  return panels.percent >= 0 ? 0 : 1;
}
