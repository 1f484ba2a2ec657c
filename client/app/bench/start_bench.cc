// Start-up of the client beside a bare GTK 3 window under one Xvfb of its own: the time from
// starting each program until its window shows painted (a pixel of its content is drawn),
// the peak resident memory and the shared libraries mapped by then, and the client's CPU use
// over 10 s with the login window open and, signed in in the demo world, with the main panel
// and the drawer open. Medians of a few alternating runs. Prints figures beside their goals;
// asserts nothing.
//
// The client runs as root (it requires administrator rights): for the start-up inside a
// temporary system root and home with no reachable service, signed in inside the demo world,
// so it touches nothing of this machine.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/elevation.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kRuns = 5;
constexpr int kIdleSeconds = 10;
// The pixel read to tell a painted window: in the login window's header band, left of its
// logo.
constexpr struct {
  int x, y;
} kProbe{5, 20};
// The goals: start-up time and peak memory against the bare window's, idle CPU in percent of
// one core.
constexpr double kTimeGoal = 1.5, kMemoryGoal = 2.0, kIdleGoal = 1.0;

using testing_support::ChildProcess;

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

ChildProcess Start(const std::vector<std::string>& argv, const ChildProcess::Environment& environment) {
  ChildProcess::Options options;
  options.environment = environment;
  return ChildProcess(argv, options);
}

// The CPU the process uses over kIdleSeconds, in percent of one core.
double IdlePercent(const ChildProcess& child) {
  const long before = child.CpuTimeMs();
  SleepMs(kIdleSeconds * 1000);
  return 100.0 * static_cast<double>(child.CpuTimeMs() - before) / (kIdleSeconds * 1000.0);
}

// The viewable top-level window titled `title` (UTF-8), searched through the whole tree.
Window FindViewable(Display* display, Window under, const std::string& title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* name = nullptr;
    if (XGetWindowProperty(display, children[i], XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &after,
                           &name) == Success &&
        name != nullptr) {
      if (title == std::string(reinterpret_cast<const char*>(name), items)) found = children[i];
      XFree(name);
    }
    if (found == 0) found = FindViewable(display, children[i], title);
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The pixel at (x, y) of the window, 0xRRGGBB.
unsigned long PixelOf(Display* display, Window window, int x, int y) {
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

struct Sample {
  double ms = 0;
  long peakKb = 0;
  int libraries = 0;  // shared objects mapped by then
};

// The shared objects the process has mapped (each file once); what a start has to load.
int MappedLibraries(int pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    const auto path = line.find('/');
    if (path != std::string::npos && line.find(".so", path) != std::string::npos) files.insert(line.substr(path));
  }
  return static_cast<int>(files.size());
}

// Starts the program and waits until its window titled `title` shows pixel (x, y) painted as
// `painted` says; leaves it running in `child`.
bool MeasureStart(Display* display, const std::vector<std::string>& argv, const ChildProcess::Environment& environment,
                  const std::string& title, const std::function<bool(unsigned long)>& painted, Sample& sample,
                  ChildProcess& child) {
  const double start = NowMs();
  child = Start(argv, environment);
  while (child.started() && NowMs() - start < 20000) {
    Window window = FindViewable(display, DefaultRootWindow(display), title);
    if (window != 0 && painted(PixelOf(display, window, kProbe.x, kProbe.y))) {
      sample.ms = NowMs() - start;
      sample.peakKb = child.PeakResidentKb();
      sample.libraries = MappedLibraries(child.pid());
      return true;
    }
    if (child.Poll()) return false;
    SleepMs(2);
  }
  return false;
}

Sample Median(std::vector<Sample> samples) {
  Sample median;
  std::sort(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
  median.ms = samples[samples.size() / 2].ms;
  std::sort(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.peakKb < b.peakKb; });
  median.peakKb = samples[samples.size() / 2].peakKb;
  std::sort(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.libraries < b.libraries; });
  median.libraries = samples[samples.size() / 2].libraries;
  return median;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A window may go between listing it and reading it (a program's short-lived windows): the
// call that touches it fails, which the readers above take as "not that window". Xlib's
// default handler would end the benchmark instead, leaving its Xvfb running.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }


// A viewable top-level window of exactly `width` x `height`.
bool ShowsSized(Display* display, int width, int height) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    found = XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width == width && attributes.height == height;
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
  for (const double start = NowMs(); NowMs() - start < seconds * 1000.0; SleepMs(20)) {
    if (done()) return true;
  }
  return false;
}

void Xdotool(const std::string& display, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess::Options options;
  options.environment = {{"DISPLAY", display}};
  testing_support::RunToEnd(argv, options);
}

// The client signed in with both windows open, in the demo world (network namespaces of its
// own, so nothing the client sends leaves the machine): signs in by pointer and keyboard as a
// person would, waits for the main panel and the drawer, and answers the client's CPU use over
// kIdleSeconds in percent of one core; negative, with the reason printed, where the world
// cannot be made.
double SignedInIdlePercent(Display* display, const std::string& displayName, const std::string& folder,
                           const std::string& loginTitle) {
  const std::string state = folder + "/world";
  std::filesystem::create_directory(state);
  ChildProcess::Options worldOptions;
  worldOptions.stdoutPath = state + ".out";
  worldOptions.stderrPath = state + ".err";
  ChildProcess world({KESTRO_DEMO_WORLD, "--state", state}, worldOptions);
  bool ended = !world.started();
  const bool up = WaitFor(
      [&] {
        ended = ended || world.Poll();
        std::ifstream out(state + ".out");
        std::string line;
        while (std::getline(out, line)) {
          if (line.starts_with("ready ")) return true;
        }
        return ended;
      },
      120);
  if (!up || ended) {
    std::ifstream err(state + ".err");
    const std::string why((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "the signed-in client was not measured: the demo world did not come up: %s %s\n",
                 world.error().c_str(), why.c_str());
    return -1;
  }
  ChildProcess client = Start({KESTRO_DEMO_WORLD, "--state", state, "--run", KESTRO_PROGRAM},
                              {{"DISPLAY", displayName}, {"KESTRO_UI", "gtk"}});
  double percent = -1;
  Window login = 0;
  if (WaitFor([&] { return (login = FindViewable(display, DefaultRootWindow(display), loginTitle)) != 0; }, 30)) {
    SleepMs(3000);  // the update check ends and the form takes input
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, login, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    // The skin's account field, password field and 登录 button.
    const auto at = [&](int dx, int dy) {
      return std::vector<std::string>{"mousemove", std::to_string(x + dx), std::to_string(y + dy), "click", "1"};
    };
    Xdotool(displayName, at(200, 72));
    Xdotool(displayName, {"type", "--delay", "20", "demo@kestro.example"});
    Xdotool(displayName, at(210, 106));
    Xdotool(displayName, {"type", "--delay", "20", "demo1234"});
    Xdotool(displayName, at(210, 184));
    if (WaitFor([&] { return ShowsSized(display, 360, 560) && ShowsSized(display, 382, 480); }, 30)) {
      SleepMs(3000);  // the slide, the node probes and the pages settle first
      percent = IdlePercent(client);
    } else {
      std::fprintf(stderr, "the signed-in client was not measured: no main panel and drawer after 登录\n");
    }
  } else {
    std::fprintf(stderr, "the signed-in client was not measured: no login window in the demo world\n");
  }
  client.Terminate();
  world.Terminate();
  return percent;
}
}  // namespace

int main() {
  if (!platform::elevation::IsElevated()) {
    std::fprintf(stderr, "skipped: the client needs administrator rights (run as root)\n");
    return 0;
  }
  const testing_support::TempDir temp;
  const std::string folder = temp.path().string();

  std::string display;
  ChildProcess server;
  const int first = 500 + static_cast<int>(std::random_device()() % 400);
  for (int n = first; n < 1000 && !server.started(); ++n) {
    if (Exists("/tmp/.X11-unix/X" + std::to_string(n)) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    display = ":" + std::to_string(n);
    server = Start({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
    for (int round = 0; round < 400 && !Exists("/tmp/.X11-unix/X" + std::to_string(n)); ++round) SleepMs(25);
  }
  // The socket shows before the server takes connections: the first connections may fail.
  XSetErrorHandler(&IgnoreXError);
  Display* x = nullptr;
  for (int round = 0; round < 200 && server.started() && x == nullptr; ++round) {
    if ((x = XOpenDisplay(display.c_str())) == nullptr) SleepMs(25);
  }
  if (x == nullptr) {
    std::fprintf(stderr, "Xvfb could not be started %s\n", server.error().c_str());
    server.Kill();
    return 1;
  }

  const ChildProcess::Environment environment{{"DISPLAY", display},
                                              {"KESTRO_SYSTEM_ROOT", folder + "/root"},
                                              {"HOME", folder + "/home"},
                                              {"XDG_CONFIG_HOME", folder + "/home/.config"},
                                              {"KESTRO_WEB_HOST", "127.0.0.1:9"},
                                              {"KESTRO_CONTROL_HOST", "127.0.0.1:9"}};
  std::filesystem::create_directories(folder + "/root");
  std::filesystem::create_directories(folder + "/home");
  const std::string loginTitle = "Kestro联机加速器 3.0.1   ";
  // The login window's header band (Night, #14213D) drawn at the probe; the bare window's
  // background (anything but the empty screen's black).
  auto loginPainted = [](unsigned long pixel) { return pixel == 0x14213D; };
  auto barePainted = [](unsigned long pixel) { return pixel != 0; };

  std::vector<Sample> client, bare;
  double idlePercent = -1;
  bool ok = true;
  for (int run = 0; run < kRuns && ok; ++run) {
    Sample c, b;
    ChildProcess program;
    ok = MeasureStart(x, {KESTRO_PROGRAM}, environment, loginTitle, loginPainted, c, program);
    if (!ok) std::fprintf(stderr, "the client did not show its login window %s\n", program.error().c_str());
    if (ok && run == 0) {
      SleepMs(2000);  // the update check and the machine's duties settle first
      idlePercent = IdlePercent(program);
    }
    program.Kill();
    std::filesystem::remove_all(folder + "/root");
    std::filesystem::create_directories(folder + "/root");
    ok = ok && MeasureStart(x, {KESTRO_START_BARE}, {{"DISPLAY", display}}, "Kestro", barePainted, b, program);
    if (!ok) std::fprintf(stderr, "the bare window did not show %s\n", program.error().c_str());
    program.Kill();
    client.push_back(c);
    bare.push_back(b);
  }
  const double signedInPercent = ok ? SignedInIdlePercent(x, display, folder, loginTitle) : -1;
  XCloseDisplay(x);
  server.Kill();
  if (!ok) {
    std::fprintf(stderr, "a program did not show its window\n");
    return 1;
  }
  const Sample c = Median(client), b = Median(bare);
  const double timeRatio = c.ms / b.ms;
  const double memoryRatio = static_cast<double>(c.peakKb) / static_cast<double>(b.peakKb);
  std::printf("client start-up under Xvfb, median of %d runs\n", kRuns);
  std::printf("  Kestro to login window painted: %8.1f ms  %8ld KB peak  %4d libraries\n", c.ms, c.peakKb, c.libraries);
  std::printf("  bare GTK 3 window painted:      %8.1f ms  %8ld KB peak  %4d libraries\n", b.ms, b.peakKb, b.libraries);
  std::printf("  time   %5.2f x the bare window's   goal <= %.1f x  %s\n", timeRatio, kTimeGoal,
              Verdict(timeRatio <= kTimeGoal));
  std::printf("  memory %5.2f x the bare window's   goal <= %.1f x  %s\n", memoryRatio, kMemoryGoal,
              Verdict(memoryRatio <= kMemoryGoal));
  std::printf("  Kestro idle with the login window open: %.2f %% of one core over %d s   goal <= %.0f %%  %s\n",
              idlePercent, kIdleSeconds, kIdleGoal, Verdict(idlePercent <= kIdleGoal));
  if (signedInPercent >= 0) {
    std::printf("  Kestro signed in, main panel and drawer open: %.2f %% of one core over %d s   goal <= %.0f %%  %s\n",
                signedInPercent, kIdleSeconds, kIdleGoal, Verdict(signedInPercent <= kIdleGoal));
  }
  return 0;
}
