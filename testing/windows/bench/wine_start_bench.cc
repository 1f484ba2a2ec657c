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

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "wine_bench.h"

namespace {

using namespace wine_bench;

constexpr int kRuns = 5;
// The goal: start-up against the bare window's.
constexpr double kTimeGoal = 1.5;
// After a program is ended Wine's desktop takes up to about 2 s before the next window may
// take the foreground (a plain window then shows 2 s late): every start waits this long after
// the last end, so each starts on a settled desktop.
constexpr DWORD kSettleMs = 3000;
// The client's work after its first frame (the certificate step, the shortcuts, the services)
// is left this long to end before the client is: a program ended while it is starting another
// leaves that one suspended for ever, its first thread never resumed.
constexpr DWORD kStartUpWorkMs = 1500;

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
  PointServicesAt(L"127.0.0.1:9");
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
      } else {
        Sleep(kStartUpWorkMs);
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
