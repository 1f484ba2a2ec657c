// The client program end to end in the demo world: one journey, since each step stands on the
// one before: sign in, the panel and its drawer, dragging, the drawer's pages, a second start,
// switching user, and the exit.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client_demo_fixture.h"

namespace {

using namespace client_e2e;

TEST_F(ClientDemoTest, SignInPanelAndDrawerSecondStartSwitchUserAndExit) {
  ASSERT_NO_FATAL_FAILURE(SignIn());

  // The login window goes and the panel comes centred; about half a second later the drawer
  // slides out from behind it, never showing before it nor above it, and docks at its right.
  const PanelsAppearing appearing = WatchPanelsAppear();
  ASSERT_TRUE(appearing.panelMs.has_value()) << "after 登录 the main panel did not show";
  EXPECT_FALSE(appearing.drawerAlone) << "the drawer showed before the panel (or without it)";
  EXPECT_FALSE(appearing.drawerAbove) << "the drawer showed above the panel instead of sliding out from behind it";
  ASSERT_TRUE(appearing.drawerMs.has_value()) << "the drawer never slid out";
  // Tolerant bounds: the drawer waits for the panel's first layout and comes with the slide
  // that starts half a second later, not with the panel and not never.
  EXPECT_GT(*appearing.drawerMs - *appearing.panelMs, 100.0) << "the drawer showed together with the panel";
  EXPECT_LT(*appearing.drawerMs - *appearing.panelMs, 10000.0) << "the drawer took far too long to slide out";
  EXPECT_TRUE(appearing.docked) << "the drawer did not end its slide docked at the panel";
  std::optional<TopWindow> panel;
  ASSERT_TRUE(PollUntil([&] { return !Login() && (panel = Panel()).has_value(); }))
      << "after 登录 the login window should give way to the main panel";
  EXPECT_NEAR(panel->x + panel->width / 2, kScreenWidth / 2, 1);
  EXPECT_NEAR(panel->y + panel->height / 2, kScreenHeight / 2, 1);
  const auto membership = MembershipSpot();
  const auto advanced = AdvancedSpot();
  ASSERT_TRUE(membership && advanced) << "SlideWnd.xml lacks Openmember or 加速日志, or their images";
  EXPECT_TRUE(PollUntil([&] { return DrawerShows(membership->spot, membership->colour); }, kScreenPollRounds))
      << "the drawer did not slide out docked on the membership page";
  const std::optional<TopWindow> firstDrawer = DockedDrawer();
  ASSERT_TRUE(firstDrawer.has_value());

  // Dragging the panel by its caption takes the docked drawer along.
  const std::optional<TopWindow> before = Panel();
  ASSERT_TRUE(before.has_value());
  ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string(before->x + kPanelCaption.x),
                                   std::to_string(before->y + kPanelCaption.y), "mousedown", "1"}));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string(before->x + kPanelCaption.x + 40),
                                   std::to_string(before->y + kPanelCaption.y + 20), "mousemove",
                                   std::to_string(before->x + kPanelCaption.x + 90),
                                   std::to_string(before->y + kPanelCaption.y + 50), "mouseup", "1"}));
  EXPECT_TRUE(PollUntil([&] {
    const std::optional<TopWindow> moved = Panel();
    return moved && moved->x == before->x + 90 && moved->y == before->y + 50 && DockedDrawer();
  })) << "the panel should move by the drag, and the drawer follow it";

  // The settings bar stands on the panel only once a game is chosen: 添加游戏 brings the
  // drawer out on the catalogue, its first game goes onto my games, and that tile is chosen.
  // Choosing the game shows the settings bar with the ready page: the step below finds
  // 高级设置 on it.
  ASSERT_NO_FATAL_FAILURE(ChooseFirstCatalogueGame());

  // "高级设置" once: the drawer shows the advanced settings page; twice: it slides back in.
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kAdvancedSet));
  EXPECT_TRUE(PollUntil([&] { return DrawerShows(advanced->spot, advanced->colour); }, kScreenPollRounds))
      << "the drawer should stand out on the advanced settings page";
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kAdvancedSet));
  EXPECT_TRUE(PollUntil([&] { return !Drawer(); })) << "the second click should slide the drawer back in";

  // A second start ends by itself at once and brings the first instance's windows to the
  // front: raise the notification area's strip over everything first.
  const std::vector<TopWindow> all = windows_->All();
  const auto strip = std::find_if(all.begin(), all.end(),
                                  [&](const TopWindow& w) { return w.viewable && w.pid != client_.pid() && w.x == 600; });
  if (strip != all.end()) {
    ASSERT_NO_FATAL_FAILURE(Xdotool({"windowraise", std::to_string(strip->id)}));
  }
  testing_support::ChildProcess second = StartClient();
  ASSERT_TRUE(second.started()) << second.error();
  EXPECT_TRUE(PollUntil([&] { return second.Poll().has_value(); })) << "the second start should end by itself";
  // The panel comes above every other program's window; the client's own announcement, which
  // rises by itself a few seconds after the sign-in, may stand above it.
  EXPECT_TRUE(PollUntil([&] {
    const std::vector<TopWindow> stack = windows_->All();
    const std::optional<TopWindow> panel = Panel();
    const auto at = std::find_if(stack.begin(), stack.end(), [&](const TopWindow& w) { return panel && w.id == panel->id; });
    return at != stack.end() &&
           std::none_of(at, stack.end(), [&](const TopWindow& w) { return w.viewable && w.pid != client_.pid(); });
  })) << "the first instance's panel should come to the front; the display's windows, bottom to top:"
       << DescribeWindows();

  // 切换用户 from the notification-area menu: back to the login window; the panel and drawer go,
  // and the fresh drawer waits hidden.
  const std::vector<TopWindow> beforeSwitch = windows_->All();
  std::optional<TopWindow> menu = OpenTrayMenu();
  ASSERT_TRUE(menu.has_value()) << "the notification-area menu did not open";
  // The menu opens at the pointer (the icon), turned inward where the screen ends.
  EXPECT_TRUE(menu->x == kTrayX || menu->x + menu->width == kTrayX) << "menu at x " << menu->x;
  EXPECT_TRUE(menu->y == kTrayY || menu->y + menu->height == kTrayY) << "menu at y " << menu->y;
  ASSERT_NO_FATAL_FAILURE(ClickAt(*menu, kSwitchUserItem));
  EXPECT_TRUE(PollUntil([&] { return Login() && !Panel() && !Drawer(); }))
      << "切换用户 should show the login window alone";
  EXPECT_TRUE(PollUntil([&] { return !ShownWindow(kMenuWidth, kMenuHeight); })) << "the menu stayed after its item";
  // A fresh drawer waits hidden for the next sign-in (the one window the switch makes; the
  // desktop learns its size when it first shows), and the first drawer is gone.
  std::vector<TopWindow> made;
  EXPECT_TRUE(PollUntil([&] { return (made = WindowsSince(beforeSwitch)).size() == 1; }))
      << "切换用户 should make one window, a fresh drawer, not " << made.size();
  for (const TopWindow& window : made) {
    EXPECT_FALSE(window.viewable) << "the fresh drawer should wait hidden";
    EXPECT_EQ(window.name, "") << "the drawer's window has no name";
  }
  for (const TopWindow& window : windows_->All()) {
    EXPECT_FALSE(window.id == firstDrawer->id) << "the drawer of the first sign-in is still there";
  }

  // 退出 ends the program with status 0.
  menu = OpenTrayMenu();
  ASSERT_TRUE(menu.has_value()) << "the notification-area menu did not open again";
  ASSERT_NO_FATAL_FAILURE(ClickAt(*menu, kExitItem));
  EXPECT_TRUE(EndsWithStatusZero(client_)) << "退出 should end the client with status 0";
}

}  // namespace
