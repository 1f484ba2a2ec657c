// A skinned window of the framework on the Win32 backend under Wine, end to end in one
// process: its painted frame on the screen and the first-frame notice, a click on X reaching
// a button as its notification, typing into a field after a click gave it the keyboard, a
// caption drag moving the window, and the window's timer.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/screen.h"
#include "ui/backend.h"
#include "ui/edit.h"
#include "ui/message_loop.h"
#include "ui/window.h"
#include "win32/win32_api.h"

namespace {

using namespace win32_testing;

// 300 x 200 at (100, 100): a caption band 40 high, a button and an edit field below it.
const char kSkin[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Window size=\"300,200\" caption=\"0,0,0,40\">\n"
    "<Font name=\"Arial\" size=\"14\" default=\"true\"/>\n"
    "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
    "<Label name=\"band\" float=\"true\" pos=\"0,0,300,40\" bkcolor=\"#FF40A040\"/>\n"
    "<Button name=\"login\" float=\"true\" pos=\"20,60,120,100\" bkcolor=\"#FFE0A020\"/>\n"
    "<Edit name=\"account\" float=\"true\" pos=\"20,120,280,150\" bkcolor=\"#FFFFFFFF\" textcolor=\"#FF000000\"/>\n"
    "</VerticalLayout>\n"
    "</Window>\n";

constexpr std::uintptr_t kTimer = 7;

class SkinnedWindow : public ui::Window {
 public:
  std::string SkinText() const override { return kSkin; }
  void OnNotify(const ui::Notification& notification) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (notification.type == "click" && notification.sender != nullptr) clicks_.push_back(notification.sender->Name());
  }
  std::intptr_t HandleCustomMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override {
    if (message == ui::msg::kTimer && wParam == kTimer) ++ticks;
    return ui::Window::HandleCustomMessage(message, wParam, lParam, handled);
  }
  std::vector<std::string> Clicks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clicks_;
  }
  std::atomic<int> ticks{0};

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> clicks_;
};

class SkinnedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << kNoDisplay;
    ASSERT_EQ(ui::CurrentBackend().Name(), "win32");
    loop_ = ui::MessageLoop::ForCurrentThread();
    ASSERT_TRUE(window_.Create(nullptr, "Kestro skinned", 0, 0, {100, 100, 400, 300}));
  }
  void TearDown() override {
    if (loop_ != nullptr) window_.Close();
    if (loop_ != nullptr) loop_->RunUntil([&] { return !window_.IsVisible(); });
  }
  // Runs the window's loop until `done`, at most 15 s.
  bool RunUntil(const std::function<bool()>& done) {
    const ULONGLONG start = GetTickCount64();
    return loop_->RunUntil([&] { return done() || GetTickCount64() - start > 15000; }) && done();
  }

  std::shared_ptr<ui::MessageLoop> loop_;
  SkinnedWindow window_;
};

TEST_F(SkinnedWindowTest, ShowsItsFrameAndAnotherThreadHearsOfIt) {
  std::atomic<bool> heard{false};
  std::atomic<bool> waited{false};
  std::thread watcher([&] {
    heard = window_.WaitForFirstFrame(15000);
    waited = true;
  });
  window_.Show(true, true);
  EXPECT_TRUE(RunUntil([&] { return waited.load(); }));
  watcher.join();
  EXPECT_TRUE(heard) << "the first frame was never announced";
  EXPECT_TRUE(RunUntil([] { return ScreenPixel({200, 270}) == 0x2060C0 && ScreenPixel({170, 180}) == 0xE0A020; }))
      << "the screen shows " << std::hex << ScreenPixel({200, 270}) << " and " << ScreenPixel({170, 180});
  EXPECT_EQ(FindWindowA(nullptr, "Kestro skinned"), FindWindowW(L"KestroWindow", nullptr));
}

TEST_F(SkinnedWindowTest, AClickTypingADragAndATimerReachTheWindow) {
  window_.Show(true, true);
  ASSERT_TRUE(window_.WaitForFirstFrame(0) || RunUntil([&] { return ScreenPixel({200, 270}) == 0x2060C0; }));
  ASSERT_TRUE(window_.SetTimer(nullptr, kTimer, 20));

  ASSERT_TRUE(Xdotool("mousemove 170 180 click 1"));
  EXPECT_TRUE(RunUntil([&] { return window_.Clicks() == std::vector<std::string>{"login"}; }))
      << "the click never reached the button";

  ASSERT_TRUE(Xdotool("mousemove 200 235 click 1 sleep 0.3 type ab"));
  ui::Edit* account = window_.Find<ui::Edit>("account");
  ASSERT_NE(account, nullptr);
  EXPECT_TRUE(RunUntil([&] { return account->Text() == "ab"; })) << "the field holds \"" << account->Text() << "\"";

  // The band is the caption: dragged, the window follows the pointer.
  ASSERT_TRUE(Xdotool("mousemove 150 110 mousedown 1 mousemove 200 140 sleep 0.2 mousemove 250 160 mouseup 1"));
  EXPECT_TRUE(RunUntil([&] { return window_.WindowRect() == ui::Rect{200, 150, 500, 350}; }))
      << "the window stands at " << window_.WindowRect().left << "," << window_.WindowRect().top;
  EXPECT_TRUE(RunUntil([] { return ScreenPixel({210, 160}) == 0x40A040; })) << "the moved window does not show";

  EXPECT_TRUE(RunUntil([&] { return window_.ticks >= 3; })) << "the timer elapsed " << window_.ticks << " times";
}

}  // namespace
