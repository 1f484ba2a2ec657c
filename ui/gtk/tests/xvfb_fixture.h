// The end-to-end tests' X server: an Xvfb of the test's own on a free display, the
// programs the tests start on it, xdotool for the pointer, xwd screenshots, and the reports
// the test programs write. No window manager runs, so GDK itself carries out the caption and
// size-box drags.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testing/files.h"
#include "testing/temp_dir.h"
#include "tests/xwd_image.h"

namespace gtk_testing {

using namespace std::chrono_literals;

using namespace std::chrono_literals;

// Generous: polling ends as soon as the awaited thing appears.
constexpr int kPollRounds = 1200;
constexpr auto kPollStep = 50ms;
// Each screenshot round also runs xwd, so fewer rounds bound a failing test's time alike.
constexpr int kScreenPollRounds = 240;

// The colours the tests' skins paint with.
constexpr std::uint32_t kBackground = 0x2060C0;
constexpr std::uint32_t kButton = 0xE0A020;
constexpr std::uint32_t kBand = 0x40A040;
constexpr std::uint32_t kFooter = 0xC04080;
// The owner's "raise" button after its raise and after its restore.
constexpr std::uint32_t kRaised = 0x808080;
constexpr std::uint32_t kRestored = 0xFFFFFF;
// What the bare X server shows where no window stands.
constexpr std::uint32_t kRoot = 0x000000;

// Where the window program puts its window, and the skins' size.
constexpr int kLeft = 100;
constexpr int kTop = 100;
constexpr int kWidth = 300;
constexpr int kHeight = 200;

struct Spot {
  const char* what;
  int x, y;  // screen pixels
  std::uint32_t colour;
};

inline bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The first program named `name` on PATH; empty when none.
inline std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
  }
  return {};
}

// Starts `argv` with `environment` added to ours; its process id, or -1.
inline pid_t Start(const std::vector<std::string>& argv,
                   const std::vector<std::pair<std::string, std::string>>& environment) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// Runs `argv` to its end; its exit status, or -1.
inline int RunToEnd(const std::vector<std::string>& argv,
             const std::vector<std::pair<std::string, std::string>>& environment) {
  const pid_t pid = Start(argv, environment);
  if (pid < 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

template <class Done>
bool PollUntil(Done done, int rounds = kPollRounds) {
  for (int round = 0; round < rounds; ++round) {
    if (done()) return true;
    std::this_thread::sleep_for(kPollStep);
  }
  return done();
}

inline std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

inline bool FileHasLine(const std::string& path, const std::string& line) {
  return std::ranges::count(FileLines(path), line) > 0;
}

inline std::size_t LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<std::size_t>(
      std::ranges::count_if(lines, [&](const std::string& l) { return l.starts_with(prefix); }));
}

// The last line starting with `prefix`; empty when none.
inline std::string LastLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->starts_with(prefix)) return *it;
  }
  return {};
}

inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A skin file of the window's size with `attributes` on its Window element and `body` (its
// root and whatever it holds) inside.
inline std::string Skin(const std::string& attributes, const std::string& body, int width = kWidth,
                        int height = kHeight) {
  return Utf8(u8"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + "<Window size=\"" + std::to_string(width) + "," +
         std::to_string(height) + "\" " + attributes + ">\n" +
         Utf8(u8"<Font name=\"微软雅黑\" size=\"14\" default=\"true\"/>\n") + body + "</Window>\n";
}

inline bool Shows(const gtk_testing::XwdImage& image, const std::vector<Spot>& spots) {
  return std::ranges::all_of(spots, [&](const Spot& spot) {
    return spot.x >= 0 && spot.y >= 0 && spot.x < image.width && spot.y < image.height &&
           image.At(spot.x, spot.y) == spot.colour;
  });
}

inline void ExpectShows(const gtk_testing::XwdImage& image, const std::vector<Spot>& spots) {
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.what);
    ASSERT_TRUE(spot.x >= 0 && spot.y >= 0 && spot.x < image.width && spot.y < image.height);
    EXPECT_EQ(image.At(spot.x, spot.y), spot.colour) << "at " << spot.x << "," << spot.y;
  }
}

// The process that holds the lock of X display `n`; -1 when none does.
inline pid_t LockHolder(int n) {
  std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
  long pid = -1;
  return lock >> pid ? static_cast<pid_t>(pid) : -1;
}

// An X server of the test's own on a free display, killed with the fixture.
class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = FindProgram("Xvfb");
    xdotool_ = FindProgram("xdotool");
    xwd_ = FindProgram("xwd");
    if (xvfb_.empty() || xdotool_.empty() || xwd_.empty()) {
      GTEST_SKIP() << "Xvfb, xdotool and xwd are needed (packages xvfb, xdotool, x11-apps)";
    }
    for (int n = 90 + static_cast<int>(::getpid() % 400); n < 1000 && server_ < 0; ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (Exists(socket) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      display_ = ":" + std::to_string(n);
      server_ = Start({xvfb_, display_, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
      ASSERT_GT(server_, 0);
      ASSERT_TRUE(PollUntil([&] { return Exists(socket); })) << "Xvfb did not open " << socket;
      // Another test may have started a server on the same number at the same moment; the
      // socket leads to the one that holds the display's lock.
      if (LockHolder(n) != server_) {
        ::kill(server_, SIGTERM);
        ::waitpid(server_, nullptr, 0);
        server_ = -1;
      }
    }
    ASSERT_GT(server_, 0) << "no free display number";
  }

  void TearDown() override {
    others_.push_back(child_);
    others_.push_back(server_);
    for (pid_t pid : others_) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }

  std::vector<std::pair<std::string, std::string>> OnDisplay() const { return {{"DISPLAY", display_}}; }

  void WriteSkin(const std::string& file, const std::string& skin) {
    std::ofstream(folder_.File(file), std::ios::binary) << skin;
  }

  // Starts `program` (one of the framework's test programs) on the display through the GTK
  // backend, with the test's folder and report file as its first arguments.
  void StartProgram(const std::string& program, const std::vector<std::string>& extraArgs) {
    // The programs' desktop needs no session bus: GSettings keeps its values in memory
    // (dconf would try to spawn a bus, which a fresh machine lacks, and leak its attempt)
    // and the accessibility bridge stays off. Its user folders are a fresh user's, in the
    // test's folder: what other programs left in the user's menus and data (Wine's menu
    // entries, for one) sends the file chooser through parts of GIO that leak.
    auto environment = OnDisplay();
    environment.emplace_back("KESTRO_UI", "gtk");
    environment.emplace_back("GSETTINGS_BACKEND", "memory");
    environment.emplace_back("NO_AT_BRIDGE", "1");
    environment.emplace_back("XDG_CONFIG_HOME", folder_.File("config"));
    environment.emplace_back("XDG_DATA_HOME", folder_.File("data"));
    std::vector<std::string> argv = {program, folder_.path().string(), report_};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    child_ = Start(argv, environment);
    ASSERT_GT(child_, 0);
  }

  // Starts the window program with the skin `skin` as "window.xml" and waits until it
  // reports being shown through the GTK backend.
  void StartWindow(const std::string& skin, const std::vector<std::string>& extraArgs) {
    WriteSkin("window.xml", skin);
    ASSERT_NO_FATAL_FAILURE(StartProgram(KESTRO_E2E_WINDOW, extraArgs));
    ASSERT_TRUE(PollUntil([&] { return FileHasLine(report_, "shown gtk"); }))
        << "the window was not shown through the GTK backend";
  }

  std::optional<gtk_testing::XwdImage> Screenshot() const {
    const std::string file = folder_.File("screen.xwd");
    if (RunToEnd({xwd_, "-root", "-silent", "-display", display_, "-out", file}, {}) != 0) return std::nullopt;
    return gtk_testing::ParseXwd(testing_support::ReadFileBytes(file));
  }

  // The screen once it shows every spot (windows paint after they are mapped or moved); the
  // last screenshot when it never does, nothing when xwd gives none.
  std::optional<gtk_testing::XwdImage> ScreenShowing(const std::vector<Spot>& spots) const {
    std::optional<gtk_testing::XwdImage> image;
    PollUntil(
        [&] {
          image = Screenshot();
          return image && Shows(*image, spots);
        },
        kScreenPollRounds);
    return image;
  }

  void Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {xdotool_};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(RunToEnd(argv, OnDisplay()), 0) << "xdotool " << args.front();
  }

  std::vector<std::string> Report() const { return FileLines(report_); }

  // Presses the left button at `from` (screen pixels), waits until the window has handled the
  // press (a drag it starts has its grab by then), moves to `to` and releases there.
  void Drag(int fromX, int fromY, int toX, int toY) {
    const std::size_t presses = LinesStartingWith(Report(), "down ");
    ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string(fromX), std::to_string(fromY), "mousedown", "1"}));
    ASSERT_TRUE(PollUntil([&] { return LinesStartingWith(Report(), "down ") > presses; }))
        << "the window never handled the press at " << fromX << "," << fromY;
    // Halfway first, so that the drag sees motion before it sees the end.
    ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string((fromX + toX) / 2), std::to_string((fromY + toY) / 2),
                                     "mousemove", std::to_string(toX), std::to_string(toY), "mouseup", "1"}));
  }

  // True when the program started last ended by itself with status 0.
  bool WindowProgramEnds() {
    int status = -1;
    const bool ended = ::waitpid(child_, &status, 0) == child_;
    child_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string xvfb_, xdotool_, xwd_, display_;
  pid_t server_ = -1;
  pid_t child_ = -1;            // the program started last
  std::vector<pid_t> others_;  // more processes on the display, ended with it
  testing_support::TempDir folder_;
  const std::string report_ = folder_.File("report.txt");
};

}  // namespace gtk_testing
