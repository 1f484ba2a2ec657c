// The main panel and the drawer on the headless backend, driven as a user drives them: the
// sign-in that shows them, docking, the drawer requests of the panel's buttons, the drawer's
// own close buttons, the header buttons, the web pages and the switch of user.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accel/client_state.h"
#include "address_boxes.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "recording_home_frame.h"
#include "pages/drawer_dialog.h"
#include "pages/drawer_marks.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/ui_driver.h"
#include "tests/panel_fixture.h"
#include "ui/backend.h"
#include "ui/message_loop.h"

namespace {

namespace driver = testing_support;
using pages::CDrawerDialog;
using pages::CSecondDialog;

// The drawer out: docked at the panel's right edge.
ui::Rect DockedOut(const ui::Rect& panel) {
  // The drawer starts 358 pixels from the panel's left, and the panel is 360 wide, so the two
  // overlap by two pixels. For a panel at left 100 and top 50 the result is {458, 90, 840, 570}.
  return {panel.left + 358, panel.top + 40, panel.left + 358 + 382, panel.top + 40 + 480};
}
// The drawer in: hidden behind the panel.
ui::Rect DockedIn(const ui::Rect& panel) {
  // Hidden, the drawer is expected at the panel's own width of 360, not at its docked width of
  // 382, while top and height stay the same. For a panel at left 100 and top 50 this gives {100,
  // 90, 460, 570}.
  return {panel.left, panel.top + 40, panel.left + 360, panel.top + 40 + 480};
}

using HomeFrame = pages_test::RecordingHomeFrame;

// Adds a home frame above the fixture's login window, so that messages posted to it can be read
// back, and one check that covers the drawer's whole state.
class PanelsTest : public pages_testing::PanelFixture {
 protected:
  // The home frame has to exist before the fixture's SetUp runs, because that creates the login
  // window with LoginOwner() as its owner and would otherwise get null. Tests that call TearDown
  // and SetUp by hand come through here too and get a new frame.
  void SetUp() override {
    // Ownership goes to the window registry, so home_ only borrows the frame. The downcast holds
    // because the window handed in on this line is a HomeFrame.
    home_ = static_cast<HomeFrame*>(core::AdoptWindow(core::WindowRole::HomeFrame, std::make_unique<HomeFrame>()));
    ASSERT_TRUE(home_->Create(nullptr, "home", ui::style::kPopup, 0, {0, 0, 20, 20}));
    home_->Show();
    PanelFixture::SetUp();
  }

  ui::Window* LoginOwner() override { return home_; }

  // Signs in; page 0 shows 添加游戏 while no game is chosen and the settings bar once one is,
  // and the drawer requests of both are driven here, so both show.
  void SignIn() {
    // This overload hides the fixture's SignIn, which takes an account, so the tests of this class
    // sign in as the default "player1". The fixture's call also sets panel_ and drawer_, which are
    // null before it.
    PanelFixture::SignIn();
    panel_->Find<ui::Control>("setting")->SetVisible(true);
    driver::RunUntilIdle();
  }

  // The drawer's place and state, compared with what docking gives for the panel's place.
  void ExpectDrawer(bool out, int page) {
    // The panel's place is read at the time of the call, so the check also holds after a drag.
    const ui::Rect panel = panel_->WindowRect();
    EXPECT_EQ(panel_->drawerOpen, out);
    EXPECT_EQ(drawer_->IsVisible(), out);
    EXPECT_EQ(drawer_->WindowRect(), out ? DockedOut(panel) : DockedIn(panel));
    EXPECT_EQ(drawer_->CurrentPage(), page);
    // docking is 0 while a slide moves the drawer, so 1 says that the drawer has come to rest.
    EXPECT_EQ(panel_->docking, 1);
  }

  HomeFrame* home_ = nullptr;
};

TEST_F(PanelsTest, SignInShowsThePanelCentredWithTheDrawerOutOnTheMembershipPage) {
  // Taken from pages::Drawer() because drawer_ is not set until SignIn.
  CDrawerDialog* drawer = pages::Drawer();
  ASSERT_NE(drawer, nullptr);
  driver::RunUntilIdle();
  EXPECT_FALSE(drawer->IsVisible()) << "the drawer waits hidden for a sign-in";
  EXPECT_EQ(pages::MainPanel(), nullptr);

  SignIn();
  const ui::Rect work = ui::CurrentBackend().WorkArea();
  const ui::Rect panel = panel_->WindowRect();
  EXPECT_EQ(panel.width(), 360);
  EXPECT_EQ(panel.height(), 560);
  // With a work area 1920 wide that starts at 0, left has to be (1920 - 360) / 2 = 780.
  EXPECT_EQ(panel.left, work.left + (work.width() - 360) / 2);
  EXPECT_EQ(panel.top, work.top + (work.height() - 560) / 2);
  EXPECT_TRUE(panel_->IsVisible());
  EXPECT_EQ(panel_->CurrentPage(), CSecondDialog::kChosenGamePage);
  EXPECT_EQ(panel_->Find<ui::Control>("username")->Text(), "player1");
  EXPECT_FALSE(panel_->Find<ui::Control>("Beginspeed")->IsVisible());
  EXPECT_FALSE(panel_->Find<ui::Control>("back")->IsVisible());
  EXPECT_EQ(panel_->pageNumber, 1);
  EXPECT_EQ(pages::TheDrawerMarks().memberPageMark, 1);
  ExpectDrawer(true, CDrawerDialog::kMembershipPage);
}

TEST_F(PanelsTest, TheDrawerFollowsADraggedPanelOutAndStaysBehindItIn) {
  SignIn();
  // The caption band over the panel's title label.
  ASSERT_TRUE(driver::Drag(*panel_, {60, 20}, {160, 70}));
  // The drawer may trail the panel, so this waits instead of checking at once. Both rectangles are
  // read again on each pass, and the wait fails after five seconds.
  RunUntil([this] { return drawer_->WindowRect() == DockedOut(panel_->WindowRect()); });
  ExpectDrawer(true, CDrawerDialog::kMembershipPage);

  ClickAndSettle(*panel_, "username");  // the membership page again: the drawer goes in
  ExpectDrawer(false, CDrawerDialog::kMembershipPage);
  ASSERT_TRUE(driver::Drag(*panel_, {60, 20}, {0, 0}));
  // A hidden drawer has to move along as well, or its next slide would start from where the panel
  // used to be.
  RunUntil([this] { return drawer_->WindowRect() == DockedIn(panel_->WindowRect()); });
  EXPECT_FALSE(drawer_->IsVisible());
}

TEST_F(PanelsTest, DrawerButtonsOfThePanelSlideOutSwitchPagesAndSlideIn) {
  struct Click {
    const char* button;
    bool out;
    int page;
  };
  struct Case {
    const char* what;
    std::vector<Click> clicks;
  };
  // Each case starts from a fresh sign-in, with the drawer out on the membership page, and the
  // outcome of a click depends on the page it finds. That is why addgame leaves the drawer out
  // when pressed first but sends it in when pressed on page 2.
  const Case cases[] = {
      {"advanced settings twice: out on page 3, then in",
       {{"advancedset", true, CDrawerDialog::kAdvancedPage}, {"advancedset", false, CDrawerDialog::kAdvancedPage}}},
      {"membership while out on page 3: snaps in and comes out on page 1",
       {{"advancedset", true, CDrawerDialog::kAdvancedPage}, {"username", true, CDrawerDialog::kMembershipPage}}},
      {"add game while out on page 2: page 0, and the drawer goes in",
       {{"speedset", true, CDrawerDialog::kSpeedSettingsPage}, {"addgame", false, CDrawerDialog::kAddGamePage}}},
      {"add game while out on the membership page: snaps in and comes out on page 0",
       {{"addgame", true, CDrawerDialog::kAddGamePage}}},
      {"acceleration settings from in: out on page 2; again: in",
       {{"advancedset", true, CDrawerDialog::kAdvancedPage},
        {"advancedset", false, CDrawerDialog::kAdvancedPage},
        {"speedset", true, CDrawerDialog::kSpeedSettingsPage},
        {"speedset", false, CDrawerDialog::kSpeedSettingsPage}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SignIn();
    for (const Click& click : c.clicks) {
      SCOPED_TRACE(click.button);
      ClickAndSettle(*panel_, click.button);
      ExpectDrawer(click.out, click.page);
      EXPECT_TRUE(panel_->Find<ui::Control>(click.button)->IsEnabled());
      // Once the drawer is in, no page may stay marked and no switch may stay pending, or the next
      // click would be judged by a stale request.
      if (!click.out) {
        const pages::DrawerMarks& marks = pages::TheDrawerMarks();
        EXPECT_EQ(marks.memberPageMark + marks.speedPageMark + marks.advancedPageMark, 0) << "marks cleared";
        EXPECT_EQ(panel_->switchPending, 0);
      }
    }
    // Closing and rebuilding by hand keeps one case's page and marks out of the next. The SetUp
    // after the last case leaves windows for the framework's own TearDown to close.
    TearDown();
    SetUp();
  }
}

TEST_F(PanelsTest, ADrawerButtonPressedWhileASlideRunsOnlyMarksItsPage) {
  SignIn();
  // Cleared first, so that the 1 expected below can only come from the click.
  pages::TheDrawerMarks().advancedPageMark = 0;
  // Setting the field by hand stands in for a running slide and keeps the test free of timing. It
  // goes back to 1 before ExpectDrawer, which requires that value.
  panel_->docking = 0;  // as while a slide moves the drawer
  ASSERT_TRUE(driver::Click(*panel_->Find<ui::Control>("advancedset")));
  panel_->docking = 1;
  EXPECT_TRUE(panel_->SlidesIdle()) << "no slide started";
  EXPECT_EQ(pages::TheDrawerMarks().advancedPageMark, 1);
  EXPECT_EQ(panel_->switchPending, 0);
  EXPECT_TRUE(panel_->Find<ui::Control>("advancedset")->IsEnabled());
  ExpectDrawer(true, CDrawerDialog::kMembershipPage);
}

TEST_F(PanelsTest, TheAccelerationSettingsPageOpenedFromThePanelIsNoted) {
  SignIn();
  // The client state is shared by the process, so the flag is cleared before the click that has to
  // set it.
  pages::TheClientState().speedSetOpened = 0;
  ClickAndSettle(*panel_, "speedset");
  EXPECT_EQ(pages::TheClientState().speedSetOpened, 1);
}

TEST_F(PanelsTest, TheDrawersCloseButtonsSlideItInAndTheSubPagesCloseButtonsGoBackToPage3) {
  struct Case {
    const char* button;
    int page;  // the page the button is on
    bool slidesIn;
  };
  // Buttons on pages 0 to 3 send the drawer in and leave its page alone. Those on sub-pages 4 to 7
  // keep it out and return to page 3: close3 ends in on page 2, close6 ends out on page 3.
  const Case cases[] = {
      {"close1", 0, true},  {"close2", 1, true},  {"close3", 2, true},  {"close4", 3, true},
      {"confirm", 2, true}, {"close5", 4, false}, {"close6", 5, false}, {"close7", 6, false},
      {"close8", 7, false}, {"登录取消", 7, false}, {"高级设置确认", 5, false}, {"宽带运营商确认", 6, false},
  };
  SignIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A case that slid the drawer in leaves it there, so the next one brings it out again before
    // it picks its page.
    if (!panel_->drawerOpen) ClickAndSettle(*panel_, "username");
    drawer_->SelectPage(c.page);
    driver::RunUntilIdle();
    ClickAndSettle(*drawer_, c.button);
    RunUntil([this] { return panel_->SlidesIdle(); });
    ExpectDrawer(!c.slidesIn, c.slidesIn ? c.page : CDrawerDialog::kAdvancedPage);
  }
}

TEST_F(PanelsTest, CloseHidesEveryWindowAndMinMinimisesThePanelTheDrawerAndTheHomeFrame) {
  SignIn();
  ASSERT_TRUE(driver::Click(*panel_->Find<ui::Control>("min")));
  EXPECT_TRUE(panel_->IsMinimized() || !panel_->IsVisible());
  EXPECT_TRUE(drawer_->IsMinimized());
  EXPECT_TRUE(home_->IsMinimized());
  for (ui::Window* window : {static_cast<ui::Window*>(home_), static_cast<ui::Window*>(drawer_),
                             static_cast<ui::Window*>(panel_)}) {
    // Restoring all three makes them visible again. Without it the checks after "close" could pass
    // merely because "min" had put the windows away.
    window->ShowWindow(ui::show::kRestore);
  }
  driver::RunUntilIdle();
  ASSERT_TRUE(panel_->IsVisible());

  ASSERT_TRUE(driver::Click(*panel_->Find<ui::Control>("close")));
  for (const ui::Window* window : {static_cast<ui::Window*>(home_), static_cast<ui::Window*>(drawer_),
                                   static_cast<ui::Window*>(panel_), login_}) {
    EXPECT_FALSE(window->IsVisible());
  }
}

TEST_F(PanelsTest, TheDrawersSwitchUserButtonAsksTheHomeFrameToSwitchUser) {
  SignIn();
  ASSERT_TRUE(driver::Click(*drawer_->Find<ui::Control>("切换用户")));
  driver::RunUntilIdle();
  ASSERT_EQ(home_->posted.size(), 1u);
  // The message number is not compared with a constant. core::SwitchUser() is called as the
  // reference, and the button passes if both posted the same message.
  const std::uint32_t fromDrawer = home_->posted[0];
  core::SwitchUser();
  driver::RunUntilIdle();
  EXPECT_EQ(home_->posted, (std::vector<std::uint32_t>{fromDrawer, fromDrawer}));
}

// Each button opens its page in the browser; where no browser can be started (no desktop user
// to run it as; a browser log that cannot be written stands for that) it shows the page's
// address instead, in a box over the window it belongs to.
TEST_F(PanelsTest, WebPagesOpenFromTheirButtonsOrShowTheirAddresses) {
  testing_support::TempDir folder;
  testing_support::ScopedEnvironment chat("KESTRO_CHAT_HOST", "chat.test");
  testing_support::ScopedEnvironment web("KESTRO_WEB_HOST", "web.test");
  testing_support::ScopedEnvironment account("KESTRO_SERVICE_ACCOUNT", "8001");
  SignIn();
  const std::string chatPage = "http://chat.test/page/portalpage/wpa.php?uin=8001&aty=0&a=0&curl=&ty=1";
  const std::string buyPage = "http://web.test/member/buy.php";
  panel_->SelectPage(CSecondDialog::kExpiredPage);
  driver::RunUntilIdle();
  const struct {
    ui::Window* window;
    const char* button;
    std::string address;
  } cases[] = {{drawer_, "在线客服", chatPage},
               {drawer_, "个人中心", buyPage},
               {drawer_, "Openmember", buyPage},
               {panel_, "开通会员", buyPage}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    for (const bool browser : {true, false}) {
      const std::string log = folder.File(browser ? "browser.log" : "missing/browser.log");
      testing_support::ScopedEnvironment logged("KESTRO_BROWSER_LOG", log);
      std::filesystem::remove(log);
      ASSERT_TRUE(driver::Click(*c.window->Find<ui::Control>(c.button)));
      driver::RunUntilIdle();
      const std::vector<std::string> shown = address_box_testing::TakeShownAddresses();
      EXPECT_EQ(testing_support::ReadFileBytes(log), browser ? c.address + "\n" : "");
      EXPECT_EQ(shown, browser ? std::vector<std::string>{} : std::vector<std::string>{c.address});
    }
  }
}

TEST_F(PanelsTest, TheGameCentreButtonShowsTheAddGamePageAndMyGames) {
  SignIn();
  // One click on the drawer has to change the page of both windows.
  ClickAndSettle(*drawer_, "游戏中心");
  EXPECT_EQ(drawer_->CurrentPage(), CDrawerDialog::kAddGamePage);
  EXPECT_EQ(panel_->CurrentPage(), CSecondDialog::kMyGamesPage);
}

TEST_F(PanelsTest, TheRepairBoxIsKeptAboveEveryWindow) {
  SignIn();
  ui::Window box;
  ASSERT_TRUE(box.Create(nullptr, "6", ui::style::kPopup, 0, {0, 0, 380, 200}));
  box.Show();
  driver::RunUntilIdle();
  // Checked beforehand, so that the topmost state seen at the end must come from the panel's
  // handling of the drag.
  ASSERT_FALSE(box.Native()->IsTopmost());
  ASSERT_TRUE(driver::Drag(*panel_, {60, 20}, {70, 30}));  // any message of the panel
  EXPECT_TRUE(box.Native()->IsTopmost());
}

TEST_F(PanelsTest, SwitchingUserClosesBothWindowsAndLeavesAFreshHiddenDrawer) {
  SignIn();
  // Kept only to compare addresses; the window behind it must not be used once the panels are
  // closed.
  CDrawerDialog* oldDrawer = drawer_;
  pages::ClosePanels();
  driver::RunUntilIdle();
  EXPECT_EQ(driver::FindWindow("UISkinPickerDialog"), nullptr) << "panel and drawer closed";

  CDrawerDialog& fresh = pages::CreateDrawer(*login_);
  driver::RunUntilIdle();
  EXPECT_NE(&fresh, oldDrawer);
  EXPECT_EQ(pages::Drawer(), &fresh);
  EXPECT_FALSE(fresh.IsVisible());
  EXPECT_EQ(pages::MainPanel(), nullptr);

  // A second sign-in has to reuse the replacement drawer and bring it to the same state as the
  // first one did.
  SignIn();
  EXPECT_EQ(drawer_, &fresh);
  ExpectDrawer(true, CDrawerDialog::kMembershipPage);
}

TEST_F(PanelsTest, SwitchingUserWhileTheDrawerSlidesEndsTheSlideFirst) {
  SignIn();
  // A plain click, not ClickAndSettle, so that the slide can still be running when the panels are
  // closed.
  ASSERT_TRUE(driver::Click(*panel_->Find<ui::Control>("advancedset")));
  pages::ClosePanels();
  // Checked before the loop runs again, so ClosePanels itself must have ended the slide. After the
  // next RunUntilIdle the panel is gone and panel_ must not be used.
  EXPECT_TRUE(panel_->SlidesIdle());
  driver::RunUntilIdle();
  EXPECT_EQ(driver::FindWindow("UISkinPickerDialog"), nullptr);
  CDrawerDialog& fresh = pages::CreateDrawer(*login_);
  driver::RunUntilIdle();
  EXPECT_FALSE(fresh.IsVisible());
}

TEST_F(PanelsTest, SwitchingUserBeforeAnySignInReplacesTheHiddenDrawer) {
  // Without a sign-in there is no main panel, so ClosePanels has to manage with the drawer alone.
  CDrawerDialog* first = pages::Drawer();
  pages::ClosePanels();
  driver::RunUntilIdle();
  CDrawerDialog& second = pages::CreateDrawer(*login_);
  driver::RunUntilIdle();
  EXPECT_NE(&second, first);
  EXPECT_FALSE(second.IsVisible());
}

}  // namespace
