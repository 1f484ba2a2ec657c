// The home frame on the headless backend: its notification-area icon's menus open where the
// pointer is and stay whole on the screen.
#include <gtest/gtest.h>

#include <memory>

#include "app/home_frame.h"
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

}  // namespace
