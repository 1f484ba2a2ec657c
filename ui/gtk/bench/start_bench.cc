// Start-up of a skinned window program beside a bare GTK 3 window program, under an Xvfb of
// its own: the wall time from start to exit and the peak resident memory of each, as the
// median of a few alternating runs, and their ratios.
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Odd, so the median is a run that was really measured: the fourth of seven in sorted order.
constexpr int kRuns = 7;

struct Sample {
  double milliseconds = 0;
  long peakKb = 0;
};

double NowMs() {
  // The monotonic clock does not jump when the system time is set during a run.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// Starts `argv` on `display`, with GTK's OpenGL probing turned off when `noGl`.
pid_t Start(const std::vector<std::string>& argv, const std::string& display, bool noGl = false) {
  // From here on two processes run. The parent returns at once with the child's id, or with -1
  // when fork failed; everything after that is the child alone, which changes its own environment
  // and not the parent's.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  if (noGl) ::setenv("GDK_GL", "disable", 1);
  std::vector<char*> args;
  // execvp wants non-const pointers but does not write through them. They point into `argv`, which
  // the child has as its own copy.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // The list must end in a null pointer. execvp returns only on failure, and the child then leaves
  // with 127 through _exit, so it does not run the exit handlers it inherited from the parent.
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

// One run of `argv`; false when it failed.
bool Measure(const std::vector<std::string>& argv, const std::string& display, Sample& sample, bool noGl = false) {
  // Taken before the fork, so the time includes creating the process and loading the program.
  const double start = NowMs();
  const pid_t pid = Start(argv, display, noGl);
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child. The total over all children would keep the largest
  // peak seen so far and hide the smaller programs.
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return false;
  sample.milliseconds = NowMs() - start;
  // Linux gives ru_maxrss in kilobytes.
  sample.peakKb = usage.ru_maxrss;
  // A program that could not be started ends with 127 and so counts as failed, as does one ended
  // by a signal.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Time and memory are sorted separately, so the two medians may come from different runs. Takes
// the samples by value because it reorders them, and needs at least one.
Sample Median(std::vector<Sample> samples) {
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.milliseconds < b.milliseconds; });
  Sample median;
  median.milliseconds = samples[samples.size() / 2].milliseconds;
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.peakKb < b.peakKb; });
  median.peakKb = samples[samples.size() / 2].peakKb;
  return median;
}

}  // namespace

int main() {
  // A writable array, since mkdtemp puts the real name in place of the X's.
  char folderTemplate[] = "/tmp/kestro-start-bench-XXXXXX";
  if (::mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;
  // The temporary stream closes at the end of this statement, so the skin is fully on disk before
  // the first run reads it.
  std::ofstream(folder + "/window.xml", std::ios::binary) << reinterpret_cast<const char*>(
      u8"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"400,260\" roundcorner=\"6,6\" caption=\"0,0,0,32\">\n"
      u8"<Font name=\"微软雅黑\" size=\"14\" default=\"true\"/>\n"
      u8"<VerticalLayout bkcolor=\"#FFF4F6FA\">\n"
      u8"<Label text=\"加速器\" height=\"32\" bkcolor=\"#FF2060C0\" textcolor=\"#FFFFFFFF\"/>\n"
      u8"<Label text=\"正在连接加速服务器，请稍候……\" height=\"40\" textcolor=\"#FF333333\"/>\n"
      u8"<Button name=\"login\" text=\"登录\" height=\"36\" bkcolor=\"#FFE0A020\"/>\n"
      u8"</VerticalLayout>\n</Window>\n");

  std::string display;
  pid_t server = -1;
  // Starts at a number between 500 and 899 that depends on the process id, so benchmarks running
  // side by side rarely try the same display. Numbers with a socket or a lock file are passed
  // over.
  for (int n = 500 + static_cast<int>(::getpid() % 400); n < 1000 && server < 0; ++n) {
    if (Exists("/tmp/.X11-unix/X" + std::to_string(n)) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    display = ":" + std::to_string(n);
    server = Start({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "");
    // Xvfb is ready for clients once its socket exists. Waits up to 400 times 25 ms, about ten
    // seconds.
    for (int round = 0; round < 400 && !Exists("/tmp/.X11-unix/X" + std::to_string(n)); ++round) {
      std::this_thread::sleep_for(25ms);
    }
  }
  // With no server started `display` may be empty, and substr(1) would throw; testing `server`
  // first prevents that.
  if (server < 0 || !Exists("/tmp/.X11-unix/X" + display.substr(1))) {
    std::fprintf(stderr, "Xvfb could not be started\n");
    return 1;
  }

  // The skinned window's backend turns GTK's OpenGL probing off; the bare window runs both
  // as GTK comes and with the same setting, so neither comparison flatters the skinned one.
  std::vector<Sample> skinned, bare, bareNoGl;
  bool ok = true;
  // Each round runs all three variants one after the other, so a slow spell of the machine touches
  // them alike instead of spoiling one of them.
  for (int run = 0; run < kRuns && ok; ++run) {
    Sample s, b, n;
    // The && chain stops at the first failure. The samples pushed below may then be empty, but no
    // median is taken from them because `ok` is false.
    ok = Measure({KESTRO_START_WINDOW, folder}, display, s) && Measure({KESTRO_START_BARE}, display, b) &&
         Measure({KESTRO_START_BARE}, display, n, true);
    skinned.push_back(s);
    bare.push_back(b);
    bareNoGl.push_back(n);
  }
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  // Cleans up before looking at `ok`, so a failed run leaves no folder behind either.
  std::remove((folder + "/window.xml").c_str());
  ::rmdir(folder.c_str());
  if (!ok) {
    std::fprintf(stderr, "a start-up program failed\n");
    return 1;
  }
  const Sample s = Median(skinned);
  const Sample b = Median(bare);
  const Sample n = Median(bareNoGl);
  // The goal is only printed for the reader; missing it does not change the exit status.
  std::printf("start-up under Xvfb, median of %d runs (goal: within 1.5 x the bare time, 2 x its memory)\n", kRuns);
  std::printf("  skinned window:          %8.1f ms  %8ld KB peak\n", s.milliseconds, s.peakKb);
  // The ratios are skinned over bare, so 300 ms against 200 ms prints 1.50, and a value above 1
  // means that the skinned window costs more.
  std::printf("  bare GTK 3:              %8.1f ms  %8ld KB peak   ratio %5.2f x  %5.2f x\n", b.milliseconds, b.peakKb,
              s.milliseconds / b.milliseconds, static_cast<double>(s.peakKb) / static_cast<double>(b.peakKb));
  std::printf("  bare GTK 3, GL probe off:%8.1f ms  %8ld KB peak   ratio %5.2f x  %5.2f x\n", n.milliseconds, n.peakKb,
              s.milliseconds / n.milliseconds, static_cast<double>(s.peakKb) / static_cast<double>(n.peakKb));
  return 0;
}
