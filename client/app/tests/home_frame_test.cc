// The home frame on the headless backend: its notification-area icon's menus open where the
// pointer is and stay whole on the screen, and the places that end the session (the tray's
// 退出 and 切换用户, the drawer's 切换账号) end the acceleration run going.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accel/acceleration_run.h"
#include "accel/client_state.h"
#include "catalogue/node_lists.h"
#include "core/user_settings.h"
#include "pages/accel_buttons.h"
#include "pages/drawer_dialog.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"

#include "app/home_frame.h"
#include "engine_stand_in.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "testing/scoped_environment.h"
#include "testing/ui_driver.h"
#include "ui/headless.h"
#include "ui/menu.h"
#include "ui/message_loop.h"

namespace {

constexpr std::uint32_t kTrayIconId = 107;  // HomeWnd.xml's trayiconid
constexpr ui::Size kTrayMenuSize{108, 104};  // Menu_Tray.xml

class HomeFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = ui::HeadlessBackend::Get();
    ASSERT_NE(backend_, nullptr) << "the test runs on the headless backend";
    auto created = std::make_unique<core::CFrameWnd>("HomeWnd.xml");
    frame_ = created.get();
    core::AdoptWindow(core::WindowRole::HomeFrame, std::move(created));
    ASSERT_TRUE(frame_->Create(nullptr, "", core::kHomeFrameStyle, 0));
    testing_support::RunUntilIdle();
  }

  void TearDown() override {
    core::CloseWindows();
    testing_support::RunUntilIdle();
    core::ReleaseWindows();
  }

  // The menu a right click on the icon opens, with the pointer at `pointer`; null when none
  // opened within five seconds.
  ui::Window* RightClickIconAt(ui::Point pointer) {
    backend_->SetCursorPosition(pointer);
    if (!backend_->ClickTrayIcon(kTrayIconId, ui::msg::kRButtonUp)) return nullptr;
    const std::uint32_t start = platform::clock::UnscaledTickCount();
    ui::Window* menu = nullptr;
    ui::MessageLoop::ForCurrentThread()->RunUntil([&] {
      menu = ui::FindWindowByClassName(ui::kMenuClassName);
      return (menu != nullptr && menu->IsVisible()) || platform::clock::UnscaledTickCount() - start > 5000;
    });
    return menu;
  }

  ui::HeadlessBackend* backend_ = nullptr;
  core::CFrameWnd* frame_ = nullptr;
  // The login window the frame opens waits for an update check; nothing answers it here.
  testing_support::ScopedEnvironment web_{"KESTRO_WEB_HOST", "127.0.0.1:9"};
  testing_support::ScopedEnvironment control_{"KESTRO_CONTROL_HOST", "127.0.0.1:9"};
};

TEST_F(HomeFrameTest, TrayMenuOpensAtThePointerAndStaysOnTheScreen) {
  const ui::Rect screen = backend_->ScreenRect();
  const struct {
    const char* where;
    ui::Point pointer;
    ui::Point topLeft;  // where the menu's body lands
  } cases[] = {
      {"inside the screen", {700, 400}, {700, 400}},
      {"at the bottom-right corner: left of and above the pointer",
       {screen.right - 5, screen.bottom - 5},
       {screen.right - 5 - kTrayMenuSize.cx, screen.bottom - 5 - kTrayMenuSize.cy}},
      {"right of the screen: at its right edge", {screen.right + 300, 200}, {screen.right - 1 - kTrayMenuSize.cx, 200}},
      {"above the screen: at its top", {50, -40}, {50, screen.top}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    ui::Window* menu = RightClickIconAt(c.pointer);
    ASSERT_NE(menu, nullptr) << "the tray menu did not open";
    const ui::Rect rect = menu->WindowRect();
    EXPECT_EQ(rect.left, c.topLeft.x);
    EXPECT_EQ(rect.top, c.topLeft.y);
    EXPECT_EQ(rect.width(), kTrayMenuSize.cx);
    EXPECT_EQ(rect.height(), kTrayMenuSize.cy);
    EXPECT_TRUE(screen.Intersect(rect) == rect) << "the menu leaves the screen";
    // Escape closes it, so the next case opens its own.
    testing_support::PressKey(*menu, ui::kKeyEscape);
    testing_support::RunUntilIdle();
  }
}

namespace standin = pages_test::engine_stand_in;

// The pages the run selected, in order.
class PagePanel : public accel::RunPanel {
 public:
  void SetText(accel::PanelLabel, std::string_view) override {}
  void SetVisible(accel::PanelLabel, bool) override {}
  void SetImage(accel::GameImage, std::string_view) override {}
  void SelectPage(accel::PanelPage page) override {
    std::lock_guard lock(mutex_);
    pages_.push_back(static_cast<int>(page));
  }
  std::vector<int> Pages() const {
    std::lock_guard lock(mutex_);
    return pages_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int> pages_;
};

// A run going beside the frame, started as the panel's 一键加速 starts one, with one node of
// a fixed record (its probe address resolves nowhere, so nothing is sent).
class SessionStopTest : public HomeFrameTest {
 protected:
  void SetUp() override {
    HomeFrameTest::SetUp();
    if (HasFatalFailure()) return;
    pages::accel_buttons::SetPanelEngine(standin::Exports());
    // Keeps the loop waking while the run works.
    frame_->SetTimer(nullptr, 1, 10);
  }
  void TearDown() override {
    EXPECT_TRUE(RunEnded(std::chrono::seconds(30))) << "a run outlived the test";
    pages::accel_buttons::SetPanelEngine(accel::DialnetExports());
    HomeFrameTest::TearDown();
  }

  static std::vector<catalogue::NodeRecord> Lookup(const std::vector<std::string>&) {
    return {{"1", "华东电信一区", "198.18.64.1", "no host", "100", "5", "349", "0", "1", "35%"}};
  }

  pages::RunNumber StartRun() {
    standin::Reset();
    pages::ClientState& state = pages::TheClientState();
    state.modeIndex = 3;
    state.SetCurrentGame("星环远征");
    accel::RunContext context{state, kGames, nodes_, "demo@kestro.example", "demo1234",
                              core::UserSettings::Installed(), panel_, pages::accel_buttons::PanelEngine()};
    context.liveMeter = nullptr;
    return accel::StartAccelerationRun(std::move(context));
  }

  // Runs the frame's loop until `done`, at most 30 s; false on the limit or on a quit.
  static bool RunUntil(const std::function<bool()>& done) {
    const std::uint32_t start = platform::clock::UnscaledTickCount();
    ui::MessageLoop::ForCurrentThread()->RunUntil(
        [&] { return done() || platform::clock::UnscaledTickCount() - start > 30000; });
    return done();
  }
  static bool RunEnded(std::chrono::milliseconds limit) {
    pages::AccelerationRuns& runs = pages::TheClientState().runs;
    return runs.AwaitEnd(runs.Latest(), limit);
  }

  // A click on the tray menu's item `item`.
  bool ClickTrayItem(const char* item) {
    ui::Window* menu = RightClickIconAt({700, 400});
    if (menu == nullptr) return false;
    testing_support::RunUntilIdle();
    ui::Control* control = menu->Find<ui::Control>(item);
    EXPECT_NE(control, nullptr) << item;
    return control != nullptr && testing_support::Click(*control);
  }
  // A click on the drawer's 切换账号, on its membership page, with the panels shown as a sign-in
  // shows them.
  static bool ClickDrawerSwitch() {
    pages::ShowPanelsAfterSignIn("demo@kestro.example");
    if (!RunUntil([] {
          const pages::CSecondDialog* panel = pages::MainPanel();
          return panel != nullptr && panel->drawerOpen && panel->SlidesIdle();
        })) {
      return false;
    }
    pages::CDrawerDialog* drawer = pages::Drawer();
    drawer->SelectPage(pages::CDrawerDialog::kMembershipPage);
    testing_support::RunUntilIdle();
    ui::Control* control = drawer->Find<ui::Control>("切换用户");
    return control != nullptr && testing_support::Click(*control);
  }

  const catalogue::GameCatalogue kGames = {
      {"星环远征", "198.18.10.0:255.255.255.0", "1", "h", "", "starring", "1001"}};
  catalogue::CMyCallBack results_;
  catalogue::CPingThread pinger_;
  catalogue::NodeLists nodes_{pinger_, results_, Lookup};
  PagePanel panel_;
};

// Each place, with the run dialing a node that never answers and one that connects right
// after the click: the run ends at once, dials no more, never routes or shows an outcome.
TEST_F(SessionStopTest, EachPlaceThatEndsTheSessionEndsTheRunAtOnce) {
  enum Place { kTrayQuit, kTraySwitch, kDrawerSwitch };
  const struct {
    const char* name;
    Place place;
    bool connects;
  } cases[] = {
      {"tray 切换用户, silent node", kTraySwitch, false},   {"tray 切换用户, connecting node", kTraySwitch, true},
      {"drawer 切换账号, silent node", kDrawerSwitch, false}, {"drawer 切换账号, connecting node", kDrawerSwitch, true},
      {"tray 退出, silent node", kTrayQuit, false},         {"tray 退出, connecting node", kTrayQuit, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> before = panel_.Pages();
    const pages::RunNumber run = StartRun();
    ASSERT_TRUE(RunUntil([] { return standin::dials == 1; })) << "the run never dialed";
    const int stopsBefore = standin::stops;

    switch (c.place) {
      case kTrayQuit:
        ASSERT_TRUE(ClickTrayItem("退出"));
        EXPECT_FALSE(RunUntil([] { return false; })) << "no quit was asked";
        EXPECT_EQ(ui::MessageLoop::ForCurrentThread()->Run(), 0) << "the quit, taken";
        break;
      case kTraySwitch:
        ASSERT_TRUE(ClickTrayItem("切换用户"));
        break;
      case kDrawerSwitch:
        ASSERT_TRUE(ClickDrawerSwitch());
        break;
    }
    if (c.connects) {
      standin::nodeAnswers = true;
      standin::Connected();
    }
    EXPECT_TRUE(RunUntil([] { return RunEnded(std::chrono::milliseconds(0)); })) << "the run goes on";
    EXPECT_TRUE(pages::TheClientState().runs.StopRequested(run));
    EXPECT_GE(standin::stops - stopsBefore, 2) << "the engine stopped twice";
    EXPECT_EQ(standin::dials, 1);
    EXPECT_EQ(standin::routings, 0);
    std::vector<int> pages = panel_.Pages();
    pages.erase(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(before.size()));
    EXPECT_EQ(pages, std::vector<int>{2}) << "the run showed an outcome";
  }
}

}  // namespace
