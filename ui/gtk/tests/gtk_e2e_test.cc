// A skinned window on a real X server (Xvfb) through the GTK backend: the pointer clicks its
// button with xdotool, the click notification arrives, and a screenshot shows the window's
// colours where the window stands.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

using namespace std::chrono_literals;

// Generous: polling ends as soon as the awaited thing appears.
constexpr int kPollRounds = 1200;
constexpr auto kPollStep = 50ms;

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The first program named `name` on PATH; empty when none.
std::string FindProgram(const std::string& name) {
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
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& environment) {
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
int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& environment) {
  const pid_t pid = Start(argv, environment);
  if (pid < 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

template <class Done>
bool PollUntil(Done done) {
  for (int round = 0; round < kPollRounds; ++round) {
    if (done()) return true;
    std::this_thread::sleep_for(kPollStep);
  }
  return done();
}

bool FileHasLine(const std::string& path, const std::string& line) {
  std::ifstream in(path);
  std::string read;
  while (std::getline(in, read)) {
    if (read == line) return true;
  }
  return false;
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
    }
    ASSERT_GT(server_, 0) << "no free display number";
  }

  void TearDown() override {
    for (pid_t pid : {child_, server_}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }

  std::vector<std::pair<std::string, std::string>> OnDisplay() const { return {{"DISPLAY", display_}}; }

  // Starts the window program on the display with a skin of two colours (see kBackground and
  // kButton) and waits until it reports being shown through the GTK backend.
  void StartWindow(const std::vector<std::string>& extraArgs) {
    std::ofstream(folder_.File("window.xml"), std::ios::binary)
        << Utf8(u8"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"300,200\">\n"
                u8"<Font name=\"微软雅黑\" size=\"14\" default=\"true\"/>\n"
                u8"<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
                u8"<Button name=\"login\" text=\"登录\" float=\"true\" pos=\"100,80,200,120\" "
                u8"bkcolor=\"#FFE0A020\" textcolor=\"#FF000000\"/>\n"
                u8"</VerticalLayout>\n</Window>\n");
    // GTK, GLib and the accessibility bus keep a few allocations for the life of the process
    // through pointers the sanitizer build's leak checker cannot follow; the window program's
    // own allocations are still checked.
    const std::string suppressions = folder_.File("leaks.supp");
    std::ofstream(suppressions) << "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgtk-3.so\n"
                                   "leak:libgdk-3.so\nleak:libdbus-1.so\nleak:libatk-bridge-2.0.so\n";
    auto environment = OnDisplay();
    environment.emplace_back("KESTRO_UI", "gtk");
    environment.emplace_back("LSAN_OPTIONS", "suppressions=" + suppressions);
    std::vector<std::string> argv = {KESTRO_E2E_WINDOW, folder_.path().string(), report_};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    child_ = Start(argv, environment);
    ASSERT_GT(child_, 0);
    ASSERT_TRUE(PollUntil([&] { return FileHasLine(report_, "shown gtk"); }))
        << "the window was not shown through the GTK backend";
  }

  // The screen once the window's colours show (the window paints after it is mapped); the
  // last screenshot when they never do, nothing when xwd gives none.
  std::optional<gtk_testing::XwdImage> ScreenWithWindow() const {
    const std::string shot = folder_.File("screen.xwd");
    std::optional<gtk_testing::XwdImage> image;
    PollUntil([&] {
      image = Screenshot(shot);
      return image && image->At(102, 102) == kBackground && image->At(203, 183) == kButton;
    });
    return image;
  }

  // True when the window program ended by itself with status 0.
  bool WindowProgramEnds() {
    int status = -1;
    const bool ended = ::waitpid(child_, &status, 0) == child_;
    child_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

  // The window stands at (100, 100), 300 x 200; the button at (100, 80)-(200, 120) in it.
  static constexpr std::uint32_t kBackground = 0x2060C0;
  static constexpr std::uint32_t kButton = 0xE0A020;

  std::optional<gtk_testing::XwdImage> Screenshot(const std::string& file) const {
    if (RunToEnd({xwd_, "-root", "-silent", "-display", display_, "-out", file}, {}) != 0) return std::nullopt;
    return gtk_testing::ParseXwd(testing_support::ReadFileBytes(file));
  }

  std::string xvfb_, xdotool_, xwd_, display_;
  pid_t server_ = -1;
  pid_t child_ = -1;
  testing_support::TempDir folder_;
  const std::string report_ = folder_.File("report.txt");
};

TEST_F(XvfbTest, AClickedButtonNotifiesAndTheWindowShowsItsColours) {
  ASSERT_NO_FATAL_FAILURE(StartWindow({}));
  const std::optional<gtk_testing::XwdImage> image = ScreenWithWindow();
  ASSERT_TRUE(image.has_value()) << "xwd gave no readable screenshot";
  struct Spot {
    const char* what;
    int x, y;
    std::uint32_t colour;
  };
  const Spot spots[] = {
      {"window's top left", 102, 102, kBackground},
      {"window's bottom right", 397, 297, kBackground},
      {"button's top left", 203, 183, kButton},
      {"left of the window", 90, 150, 0},
      {"below the window", 250, 310, 0},
  };
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.what);
    EXPECT_EQ(image->At(spot.x, spot.y), spot.colour);
  }

  ASSERT_EQ(RunToEnd({xdotool_, "mousemove", "250", "200", "click", "1"}, OnDisplay()), 0);
  EXPECT_TRUE(PollUntil([&] { return FileHasLine(report_, "click login"); })) << "no click notification arrived";
  EXPECT_TRUE(WindowProgramEnds()) << "the window did not close after its click";
  EXPECT_FALSE(FileHasLine(report_, "deactivated"));
}

TEST_F(XvfbTest, APopupHearsOfAPressOutsideItAndNotOfOneInside) {
  ASSERT_NO_FATAL_FAILURE(StartWindow({"popup"}));
  ASSERT_TRUE(ScreenWithWindow().has_value());
  // A press on the popup's own background is no press outside.
  ASSERT_EQ(RunToEnd({xdotool_, "mousemove", "120", "120", "click", "1"}, OnDisplay()), 0);
  ASSERT_EQ(RunToEnd({xdotool_, "mousemove", "700", "600", "click", "1"}, OnDisplay()), 0);
  EXPECT_TRUE(PollUntil([&] { return FileHasLine(report_, "deactivated"); }))
      << "the popup never heard of the press outside it";
  EXPECT_TRUE(WindowProgramEnds());
  std::ifstream in(report_);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"shown gtk", "click root", "deactivated"}))
      << "the press inside reached the popup as a press outside";
}

}  // namespace
