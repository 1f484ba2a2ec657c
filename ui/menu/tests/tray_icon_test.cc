// A window's notification-area icon through the headless backend: made from the skin, its
// mouse messages reach the window's custom-message hook, and it goes with its object.
#include "ui/tray_icon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/ui_driver.h"
#include "tests/test_window.h"
#include "ui/headless.h"

namespace {

using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
using ui_window_testing::Utf8;
namespace driver = testing_support;

class TrayIconTest : public ::testing::Test {
 protected:
  TestWindow& Make(const std::string& windowAttributes) {
    window_ = std::make_unique<TestWindow>(SkinWith("", windowAttributes));
    EXPECT_TRUE(window_->Create(nullptr, "main", ui::style::kPopup, 0));
    return *window_;
  }

  ui::HeadlessBackend& backend_ = *ui::HeadlessBackend::Get();
  std::unique_ptr<TestWindow> window_;
};

TEST_F(TrayIconTest, MouseMessagesOnTheIconReachTheOwnersCustomHook) {
  // Skin files are UTF-8; the tip reaches the host as ANSI.
  TestWindow& window = Make(Utf8(u8"size=\"300,200\" trayiconid=\"107\" traytiptext=\"快连 加速\""));
  const std::unique_ptr<ui::WindowTrayIcon> icon = ui::WindowTrayIcon::Create(window);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Id(), 107u);
  ASSERT_EQ(backend_.TrayIcons().size(), 1u);
  EXPECT_EQ(backend_.TrayIcons()[0].iconId, 107u);
  EXPECT_EQ(backend_.TrayIcons()[0].tip, "快连 加速");

  for (std::uint32_t mouse : {ui::msg::kLButtonDown, ui::msg::kLButtonDblClk, ui::msg::kRButtonUp}) {
    SCOPED_TRACE(mouse);
    window.messages.clear();
    ASSERT_TRUE(backend_.ClickTrayIcon(107, mouse));
    driver::RunUntilIdle();
    const auto got = window.MessagesOf(ui::msg::kTrayIcon);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 107u);
    EXPECT_EQ(got[0].lParam, static_cast<std::intptr_t>(mouse));
  }
  // Reported while the window is hidden too: the icon is how a hidden program comes back.
  EXPECT_FALSE(window.IsVisible());

  icon->SetTip("已连接");
  EXPECT_EQ(backend_.TrayIcons()[0].tip, "已连接");
}

TEST_F(TrayIconTest, TheIconGoesWithItsObject) {
  TestWindow& window = Make("size=\"300,200\" trayiconid=\"108\"");
  std::unique_ptr<ui::WindowTrayIcon> icon = ui::WindowTrayIcon::Create(window);
  ASSERT_NE(icon, nullptr);
  icon.reset();
  EXPECT_TRUE(backend_.TrayIcons().empty());
  EXPECT_FALSE(backend_.ClickTrayIcon(108, ui::msg::kLButtonDown));
}

TEST_F(TrayIconTest, ASkinWithoutAUsableIconIdHasNoIcon) {
  for (const char* attributes : {"size=\"300,200\"", "size=\"300,200\" trayiconid=\"abc\"",
                                 "size=\"300,200\" trayiconid=\"0\"", "size=\"300,200\" trayiconid=\"-107\""}) {
    SCOPED_TRACE(attributes);
    EXPECT_EQ(ui::WindowTrayIcon::Create(Make(attributes)), nullptr);
    EXPECT_TRUE(backend_.TrayIcons().empty());
  }
}

}  // namespace
