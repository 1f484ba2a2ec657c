// Popup menus through the headless backend: placement, items, hot tracking, clicks reaching
// the owner, and the ways a menu closes.
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/ui_driver.h"
#include "tests/test_window.h"
#include "ui/headless.h"
#include "ui/tray_icon.h"

namespace {

using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
using ui_window_testing::Utf8;
namespace driver = testing_support;

// The body is the three items plus the inset on both sides: 4 + 100 + 4 = 108 wide and 4 + 3 * 32
// + 4 = 104 high. The skin below spells out the same numbers, so change them together.
constexpr ui::Size kTraySize{108, 104};
constexpr int kInset = 4;
constexpr ui::Size kItemSize{100, 32};
const std::vector<std::string> kItems = {"打开主面板", "切换用户", "退出"};

// `looks`: the <Window> attributes that style the items.
std::string TrayMenuSkin(const std::string& looks) {
  // The caption band is 40 high and the first item spans 4 to 36, so that item lies wholly inside
  // the band. Clicks on it depend on the menu's HitTest answering client everywhere.
  return Utf8(u8"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              u8"<Window size=\"108,104\" sizebox=\"4,4,4,4\" caption=\"0,0,0,40\" ") +
         looks + Utf8(u8">\n<Font name=\"微软雅黑\" size=\"12\" default=\"true\"/>\n<Menu inset=\"4,4,4,4\">\n"
                      u8"<MenuElement name=\"打开主面板\" text=\"打开主面板\" width=\"100\" height=\"32\"/>\n"
                      u8"<MenuElement name=\"切换用户\" text=\"切换用户\" width=\"100\" height=\"32\"/>\n"
                      u8"<MenuElement name=\"退出\" text=\"退出\" width=\"100\" height=\"32\"/>\n"
                      u8"</Menu>\n</Window>\n");
}

// Menu attributes written on the Window element, which MenuWindow::InitWindow copies onto the Menu
// root. The background is one step off pure white, so a pixel that is plain white does not pass
// for it.
const std::string kDefaultLooks =
    "itemtextpadding=\"26,0,0,0\" bkcolor=\"#FFFFFFFE\" itemselectedbkcolor=\"#FFe2e2e2\"";

class MenuTest : public ::testing::Test {
 protected:
  // The owner has to be created before a menu is opened, since OpenMenu returns null for an owner
  // without a native window. Its skin folder is also where WriteSkin puts the menu skins.
  void SetUp() override {
    owner_ = std::make_unique<TestWindow>(SkinWith("", "size=\"300,200\""));
    ASSERT_TRUE(owner_->Create(nullptr, "owner", ui::style::kPopup, 0));
    owner_->Show();
    WriteSkin("Menu_Tray.xml", TrayMenuSkin(kDefaultLooks));
    // For kMenuClick, wParam points to a string local to MenuWindow::OnNotify, valid only while
    // SendMessage runs, so the name is copied here. The menu's visibility is sampled at the same
    // moment, because afterwards the menu closes.
    owner_->onMessage = [this](std::uint32_t message, std::uintptr_t wParam, std::intptr_t, bool& handled) {
      if (message == ui::msg::kMenuClick) {
        clicked_.push_back(*reinterpret_cast<const std::string*>(wParam));
        const ui::Window* menu = ui::FindWindowByClassName(ui::kMenuClassName);
        menuShownAtClick_ = menu != nullptr && menu->IsVisible();
      }
      handled = false;
      return std::intptr_t{0};
    };
    driver::RunUntilIdle();
  }

  // Menus still open go with their owner and free themselves from the loop.
  void TearDown() override {
    owner_.reset();
    driver::RunUntilIdle();
    // The lookup is by class name and not by owner, so a menu left over here would also be found
    // by the next test.
    EXPECT_FALSE(MenuOpen());
  }

  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // menu reads it. Writing the same name again replaces the contents, and binary mode keeps the
  // UTF-8 bytes and line ends as given.
  void WriteSkin(const std::string& file, const std::string& xml) {
    std::ofstream(owner_->SkinFolder() + "/" + file, std::ios::binary) << xml;
  }

  // The reference is good only while the menu is open: a closed menu deletes itself in
  // OnFinalMessage, so don't use it after closing the menu and running the loop.
  ui::Window& Open(ui::Point at, const std::map<std::string, bool>& checks = {},
                   const char* skin = "Menu_Tray.xml") {
    ui::Window* menu = ui::OpenMenu(*owner_, skin, at, checks);
    EXPECT_NE(menu, nullptr);
    driver::RunUntilIdle();
    return *menu;
  }

  static bool MenuOpen() { return ui::FindWindowByClassName(ui::kMenuClassName) != nullptr; }

  static ui::MenuElement& Item(ui::Window& menu, const std::string& name) {
    ui::MenuElement* item = menu.Find<ui::MenuElement>(name);
    EXPECT_NE(item, nullptr) << name;
    return *item;
  }

  std::unique_ptr<TestWindow> owner_;
  std::vector<std::string> clicked_;  // the names the owner got with kMenuClick
  bool menuShownAtClick_ = false;     // whether the menu still showed when the owner got the last
};

TEST_F(MenuTest, OpensOnTopAtThePointWithItsItemsStacked) {
  const ui::Point at{500, 300};
  ui::Window& menu = Open(at);
  // The exact match needs a shadow of 0. With the 3-pixel shadow of a composited desktop, OpenMenu
  // would make the window 114 by 110 and put it at 497, 297.
  EXPECT_EQ(menu.WindowRect(), (ui::Rect{at.x, at.y, at.x + kTraySize.cx, at.y + kTraySize.cy}));
  EXPECT_TRUE(menu.IsVisible());
  ASSERT_NE(menu.Native(), nullptr);
  EXPECT_TRUE(menu.Native()->IsTopmost());
  EXPECT_EQ(ui::HeadlessBackend::Get()->ZOrder().back(), menu.Native());
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    SCOPED_TRACE(kItems[i]);
    const ui::MenuElement& item = Item(menu, kItems[i]);
    // Tops come out at 4, 36 and 68; the last item ends at 100, which leaves the bottom inset of
    // 4.
    const int top = kInset + static_cast<int>(i) * kItemSize.cy;
    EXPECT_EQ(item.Position(), (ui::Rect{kInset, top, kInset + kItemSize.cx, top + kItemSize.cy}));
    EXPECT_EQ(item.Text(), kItems[i]);
    EXPECT_EQ(item.ClassName(), "MenuElementUI");
  }
  EXPECT_EQ(menu.Root()->ClassName(), "MenuUI");
}

TEST_F(MenuTest, AMenuThatWouldLeaveTheWorkAreaOpensInsideIt) {
  const ui::Rect work = ui::CurrentBackend().WorkArea();
  struct Case {
    const char* what;
    ui::Point at;
    ui::Point expected;
  };
  // Each axis is placed by itself: it first flips to the other side of the point, then is clamped.
  // For the last case the flip gives right + 500 - 108 = right + 392, still outside, so the clamp
  // brings it to right - 108. The top left case never flips and is only clamped.
  const Case cases[] = {
      {"fits", {100, 100}, {100, 100}},
      {"right edge: opens to the left", {work.right - 10, 100}, {work.right - 10 - kTraySize.cx, 100}},
      {"bottom edge: opens above", {100, work.bottom - 5}, {100, work.bottom - 5 - kTraySize.cy}},
      {"corner", {work.right - 1, work.bottom - 1}, {work.right - 1 - kTraySize.cx, work.bottom - 1 - kTraySize.cy}},
      {"off the top left", {work.left - 50, work.top - 20}, {work.left, work.top}},
      {"off the bottom right",
       {work.right + 500, work.bottom + 500},
       {work.right - kTraySize.cx, work.bottom - kTraySize.cy}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Window& menu = Open(c.at);
    const ui::Rect bounds = menu.WindowRect();
    EXPECT_EQ((ui::Point{bounds.left, bounds.top}), c.expected);
    // The intersection equals the bounds only when no part of the menu sticks out.
    EXPECT_TRUE(bounds.Intersect(work) == bounds) << "inside the work area";
    ASSERT_TRUE(driver::PressKey(menu, ui::kKeyEscape));
    driver::RunUntilIdle();
  }
}

TEST_F(MenuTest, TheItemUnderThePointerTakesTheHotBackground) {
  struct Case {
    const char* looks;
    ui::Color hot;
    ui::Color background;
  };
  // The last case sets no attributes, so InitWindow copies nothing and the Menu's own defaults
  // must show.
  const Case cases[] = {
      {kDefaultLooks.c_str(), 0xFFE2E2E2, 0xFFFFFFFE},
      {"bkcolor=\"#FF203040\" itemselectedbkcolor=\"#FF804020\"", 0xFF804020, 0xFF203040},
      {"", ui::Menu::kDefaultItemHotBkColor, ui::Menu::kDefaultBkColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.looks);
    WriteSkin("Menu_Looks.xml", TrayMenuSkin(c.looks));
    ui::Window& menu = Open({200, 200}, {}, "Menu_Looks.xml");
    ui::MenuElement& first = Item(menu, kItems[0]);
    ui::MenuElement& second = Item(menu, kItems[1]);
    // A point in the left padding, where no text is drawn.
    auto spot = [](const ui::MenuElement& item) {
      // Three pixels into the item: 7, 7 for the first item and 7, 39 for the second.
      return ui::Point{item.Position().left + 3, item.Position().top + 3};
    };
    // The second item is hovered before the first, so the later checks show the highlight both
    // arriving and leaving.
    ASSERT_TRUE(driver::Hover(second));
    EXPECT_TRUE(second.IsHot());
    EXPECT_EQ(driver::PixelAt(menu, spot(second)), c.hot);
    EXPECT_EQ(driver::PixelAt(menu, spot(first)), c.background);
    ASSERT_TRUE(driver::Hover(first));
    EXPECT_EQ(driver::PixelAt(menu, spot(second)), c.background) << "the highlight follows the pointer";
    EXPECT_EQ(driver::PixelAt(menu, spot(first)), c.hot);
    ASSERT_TRUE(driver::PressKey(menu, ui::kKeyEscape));
    driver::RunUntilIdle();
  }
}

TEST_F(MenuTest, AClickSendsTheItemNameToTheOwnerAndClosesTheMenu) {
  for (const std::string& name : kItems) {
    SCOPED_TRACE(name);
    clicked_.clear();
    ui::Window& menu = Open({400, 400});
    ASSERT_TRUE(driver::Click(Item(menu, name)));
    driver::RunUntilIdle();
    // Comparing the whole list also catches a click that is delivered twice.
    EXPECT_EQ(clicked_, std::vector<std::string>{name});
    // The owner's work may take a while (切换用户 builds windows): the menu is off the screen
    // by then, so that it no longer covers what it opened over, such as the tray icon.
    EXPECT_FALSE(menuShownAtClick_) << "the menu still showed while its owner handled the click";
    EXPECT_FALSE(MenuOpen());
  }
  // clicked_ is cleared for each item, but the owner's message log is not, so it holds one entry
  // per item by now.
  EXPECT_EQ(owner_->MessagesOf(ui::msg::kMenuClick).size(), kItems.size());
}

TEST_F(MenuTest, APressOutsideOrEscapeClosesTheMenuWithoutAClick) {
  ui::HeadlessBackend& backend = *ui::HeadlessBackend::Get();
  // The tray icon belongs to a second window, because the owner's skin names no icon id.
  TestWindow tray(SkinWith("", "size=\"100,100\" trayiconid=\"107\""));
  ASSERT_TRUE(tray.Create(nullptr, "tray", ui::style::kPopup, 0));
  struct Case {
    const char* what;
    std::function<bool(ui::Window& menu)> act;
  };
  const Case cases[] = {
      {"press on the owner", [&](ui::Window&) { return driver::ClickAt(*owner_, {10, 10}); }},
      {"press on the empty desktop", [](ui::Window&) { return driver::PressDesktop(); }},
      {"press on the notification area",
       [&](ui::Window&) {
         // The icon lives only until this lambda returns, after the press has been delivered.
         const std::unique_ptr<ui::WindowTrayIcon> icon = ui::WindowTrayIcon::Create(tray);
         return icon != nullptr && backend.ClickTrayIcon(icon->Id(), ui::msg::kLButtonDown);
       }},
      {"Escape", [](ui::Window& menu) { return driver::PressKey(menu, ui::kKeyEscape); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Window& menu = Open({400, 400});
    // Only Escape is handled by the menu itself; other keys go on to Window::HandleMessage.
    ASSERT_TRUE(driver::PressKey(menu, ui::kKeyDown));
    EXPECT_TRUE(MenuOpen()) << "other keys leave it open";
    ASSERT_TRUE(c.act(menu));
    driver::RunUntilIdle();
    EXPECT_FALSE(MenuOpen());
  }
  // Closing by deactivation or Escape bypasses OnNotify, the one place that sends kMenuClick.
  EXPECT_TRUE(clicked_.empty());
  EXPECT_TRUE(owner_->IsVisible());
}

TEST_F(MenuTest, APressInsideTheMenuKeepsItOpen) {
  ui::Window& menu = Open({400, 400});
  // The point 1, 1 lies in the 4-pixel inset, so the press lands on the menu but on no item.
  ASSERT_TRUE(driver::ClickAt(menu, {1, 1}));
  EXPECT_TRUE(MenuOpen());
  EXPECT_TRUE(clicked_.empty());
}

TEST_F(MenuTest, ItemsNamedInTheCheckMapShowTheirState) {
  // "absent" matches no element and is skipped. The first item is not in the map, so InitWindow
  // leaves its state alone.
  ui::Window& menu = Open({10, 10}, {{kItems[1], true}, {kItems[2], false}, {"absent", true}});
  EXPECT_FALSE(Item(menu, kItems[0]).IsChecked());
  EXPECT_TRUE(Item(menu, kItems[1]).IsChecked());
  EXPECT_FALSE(Item(menu, kItems[2]).IsChecked());
}

TEST_F(MenuTest, ADropShadowFramesTheItemsAndFadesOutwards) {
  ui::Window& menu = Open({300, 300});
  auto* root = dynamic_cast<ui::Menu*>(menu.Root());
  ASSERT_NE(root, nullptr);
  constexpr int kShadow = 3;
  constexpr std::uint8_t kDarkness = 120;
  // Set directly on the root, since menus open without a shadow in these tests. The window keeps
  // its size here, so the items move from 4 to 3 + 4 = 7.
  root->SetShadow(kShadow, kDarkness);
  driver::RunUntilIdle();
  EXPECT_EQ(Item(menu, kItems[0]).Position().left, kShadow + kInset) << "items move inside the shadow";
  EXPECT_EQ(Item(menu, kItems[0]).Position().top, kShadow + kInset);

  // Halfway down, the row is clear of the corners, and only the left band shapes the fade.
  const int y = menu.WindowRect().height() / 2;
  auto alpha = [&](int x) { return driver::PixelAt(menu, {x, y}) >> 24; };
  EXPECT_EQ(driver::PixelAt(menu, {kShadow, y}), ui::Menu::kDefaultBkColor) << "the body starts inside the band";
  // With a shadow of 3 this compares columns 0 with 1 and 1 with 2; column 3 already belongs to
  // the body.
  for (int x = 0; x + 1 < kShadow; ++x) {
    SCOPED_TRACE(x);
    EXPECT_GT(alpha(x), 0u);
    EXPECT_LT(alpha(x), alpha(x + 1)) << "darker towards the body";
  }
  EXPECT_LE(alpha(kShadow - 1), kDarkness);
  EXPECT_EQ(driver::PixelAt(menu, {kShadow - 1, y}) & 0xFFFFFF, 0u) << "a shadow is black";
}

TEST_F(MenuTest, AnEmptyMenuSkinOpensAtItsOwnSize) {
  WriteSkin("Menu_Show.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window size=\"10,10\"><Menu/></Window>\n");
  ui::Window& menu = Open({50, 60}, {}, "Menu_Show.xml");
  // The size comes from the Window element, 10 by 10 at 50, 60, even with no items to fill it.
  EXPECT_EQ(menu.WindowRect(), (ui::Rect{50, 60, 60, 70}));
}

TEST_F(MenuTest, AMissingSkinOpensNothing) {
  // Called directly because Open expects a menu. When Create fails, OpenMenu deletes the window
  // object and returns null.
  EXPECT_EQ(ui::OpenMenu(*owner_, "Menu_None.xml", {0, 0}, {}), nullptr);
  EXPECT_FALSE(MenuOpen());
}

}  // namespace
