// Start-up of the client beside a bare GTK 3 window under one Xvfb of its own: the time from
// starting each program until its window shows painted (a pixel of its content is drawn),
// the peak resident memory by then, and the client's CPU use over 10 s with the login window
// open and, signed in in the demo world, with the main panel and the drawer open. Medians of a
// few alternating runs. Prints figures beside their goals; asserts nothing.
//
// The client runs as root (it requires administrator rights): for the start-up inside a
// temporary system root and home with no reachable service, signed in inside the demo world,
// so it touches nothing of this machine.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

double NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

void SleepMs(int ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  ::nanosleep(&pause, nullptr);
}

pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

void Stop(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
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

long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// User and system CPU time of the process and all its threads, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) utime = std::atol(field.c_str());
    if (index == 15) {
      stime = std::atol(field.c_str());
      break;
    }
  }
  return utime + stime;
}

struct Sample {
  double ms = 0;
  long peakKb = 0;
};

// Starts the program and waits until its window titled `title` shows pixel (x, y) painted as
// `painted` says; leaves it running in `pid`.
bool MeasureStart(Display* display, const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  const std::string& title, const std::function<bool(unsigned long)>& painted, Sample& sample,
                  pid_t& pid) {
  const double start = NowMs();
  pid = Start(argv, environment);
  while (NowMs() - start < 20000) {
    Window window = FindViewable(display, DefaultRootWindow(display), title);
    if (window != 0 && painted(PixelOf(display, window, kProbe.x, kProbe.y))) {
      sample.ms = NowMs() - start;
      sample.peakKb = PeakKb(pid);
      return true;
    }
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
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
  return median;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }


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
  const pid_t pid = Start(argv, {"DISPLAY=" + display});
  ::waitpid(pid, nullptr, 0);
}

// The client signed in with both windows open, in the demo world (network namespaces of its
// own, so nothing the client sends leaves the machine): signs in by pointer and keyboard as a
// person would, waits for the main panel and the drawer, and answers the client's CPU use over
// kIdleSeconds in percent of one core; negative, with the reason printed, where the world
// cannot be made.
double SignedInIdlePercent(Display* display, const std::string& displayName, const std::string& folder,
                           const std::string& loginTitle) {
  const std::string state = folder + "/world";
  ::mkdir(state.c_str(), 0700);
  const pid_t world = ::fork();
  if (world == 0) {
    if (!std::freopen((state + ".out").c_str(), "w", stdout) || !std::freopen((state + ".err").c_str(), "w", stderr)) {
      ::_exit(127);
    }
    ::execl(KESTRO_DEMO_WORLD, KESTRO_DEMO_WORLD, "--state", state.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  bool ended = false;
  const bool up = WaitFor(
      [&] {
        ended = ended || ::waitpid(world, &status, WNOHANG) == world;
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
    std::fprintf(stderr, "the signed-in client was not measured: the demo world did not come up: %s\n", why.c_str());
    if (!ended) Stop(world);
    return -1;
  }
  const pid_t client = Start({KESTRO_DEMO_WORLD, "--state", state, "--run", KESTRO_PROGRAM},
                             {"DISPLAY=" + displayName, "KESTRO_UI=gtk"});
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
      const long before = CpuTicks(client);
      SleepMs(kIdleSeconds * 1000);
      percent = 100.0 * static_cast<double>(CpuTicks(client) - before) /
                static_cast<double>(::sysconf(_SC_CLK_TCK)) / kIdleSeconds;
    } else {
      std::fprintf(stderr, "the signed-in client was not measured: no main panel and drawer after 登录\n");
    }
  } else {
    std::fprintf(stderr, "the signed-in client was not measured: no login window in the demo world\n");
  }
  ::kill(client, SIGTERM);
  ::waitpid(client, nullptr, 0);
  ::kill(world, SIGTERM);
  ::waitpid(world, nullptr, 0);
  return percent;
}
}  // namespace

int main() {
  if (::geteuid() != 0) {
    std::fprintf(stderr, "skipped: the client needs administrator rights (run as root)\n");
    return 0;
  }
  char folderTemplate[] = "/tmp/kestro-client-bench-XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;

  std::string display;
  pid_t server = -1;
  for (int n = 500 + static_cast<int>(::getpid() % 400); n < 1000 && server < 0; ++n) {
    if (Exists("/tmp/.X11-unix/X" + std::to_string(n)) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    display = ":" + std::to_string(n);
    server = Start({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
    for (int round = 0; round < 400 && !Exists("/tmp/.X11-unix/X" + std::to_string(n)); ++round) SleepMs(25);
  }
  Display* x = server > 0 ? XOpenDisplay(display.c_str()) : nullptr;
  if (x == nullptr) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    if (server > 0) Stop(server);
    return 1;
  }

  const std::vector<std::string> environment{
      "DISPLAY=" + display, "KESTRO_SYSTEM_ROOT=" + folder + "/root", "HOME=" + folder + "/home",
      "XDG_CONFIG_HOME=" + folder + "/home/.config", "KESTRO_WEB_HOST=127.0.0.1:9",
      "KESTRO_CONTROL_HOST=127.0.0.1:9"};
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
    pid_t pid = -1;
    ok = MeasureStart(x, {KESTRO_PROGRAM}, environment, loginTitle, loginPainted, c, pid);
    if (!ok) std::fprintf(stderr, "the client did not show its login window\n");
    if (ok && run == 0) {
      SleepMs(2000);  // the update check and the machine's duties settle first
      const long before = CpuTicks(pid);
      SleepMs(kIdleSeconds * 1000);
      const long used = CpuTicks(pid) - before;
      idlePercent = 100.0 * static_cast<double>(used) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / kIdleSeconds;
    }
    if (pid > 0) Stop(pid);
    std::filesystem::remove_all(folder + "/root");
    std::filesystem::create_directories(folder + "/root");
    ok = ok && MeasureStart(x, {KESTRO_START_BARE}, {"DISPLAY=" + display}, "Kestro", barePainted, b, pid);
    if (!ok) std::fprintf(stderr, "the bare window did not show\n");
    if (pid > 0) Stop(pid);
    client.push_back(c);
    bare.push_back(b);
  }
  const double signedInPercent = ok ? SignedInIdlePercent(x, display, folder, loginTitle) : -1;
  XCloseDisplay(x);
  Stop(server);
  std::filesystem::remove_all(folder);
  if (!ok) {
    std::fprintf(stderr, "a program did not show its window\n");
    return 1;
  }
  const Sample c = Median(client), b = Median(bare);
  const double timeRatio = c.ms / b.ms;
  const double memoryRatio = static_cast<double>(c.peakKb) / static_cast<double>(b.peakKb);
  std::printf("client start-up under Xvfb, median of %d runs\n", kRuns);
  std::printf("  Kestro to login window painted: %8.1f ms  %8ld KB peak\n", c.ms, c.peakKb);
  std::printf("  bare GTK 3 window painted:      %8.1f ms  %8ld KB peak\n", b.ms, b.peakKb);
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
