// The drawer's settings and membership pages on the headless backend, driven as a user drives
// them: the stored choices a sign-in loads, the mode and kind options, the login service and
// its disclaimer, the carrier, the membership card, the accordion, the node lists and the
// choice of a node, and a refresh of the lists that probes node hosts for real.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/carrier.h"
#include "catalogue/process_catalogue.h"
#include "common/text.h"
#include "accel/client_state.h"
#include "drawer_fixture.h"
#include "pages/drawer_dialog.h"
#include "pages/settings_page.h"
#include "settings_parts.h"
#include "testing/netns.h"
#include "testing/node_hosts.h"
#include "testing/reference_service.h"
#include "testing/ui_driver.h"
#include "ui/label.h"
#include "ui/list.h"
#include "ui/option.h"

namespace {

using drawer_tests::DrawerFixture;
using drawer_tests::kAccount;
using pages::CDrawerDialog;
namespace driver = testing_support;

// Text colours of the node rows, with an opaque alpha byte first: kPlain for ordinary cells, kFull
// for the status of a full node, and kGreen for the cells of the chosen row.
constexpr ui::Color kPlain = 0xFF333333;
constexpr ui::Color kFull = 0xFFF74D4A;
constexpr ui::Color kGreen = 0xFF00B877;

// The whole program takes a network namespace of its own before main, while it has one
// thread, so that the refresh's echoes reach only the node hosts played here.
const testing_support::ProcessIsolation& Isolated() { return testing_support::IsolatedProcess(); }
// A namespace-scope variable with a dynamic initialiser gets the isolation done before main
// starts. The refresh test asks Isolated() for the outcome and skips itself if it failed.
const bool kIsolatedBeforeMain = Isolated().isolated;

class DrawerSettingsTest : public DrawerFixture {};

TEST_F(DrawerSettingsTest, ANewAccountStartsInAutomaticModeWithTheLoginServiceOffAndDetectsItsCarrier) {
  SignIn();
  const pages::ClientState& state = pages::TheClientState();
  // Index 3 stands for automatic mode, while 0 to 2 stand for mode1 to mode3.
  EXPECT_EQ(state.modeIndex, 3);
  EXPECT_TRUE(Selected("mode0"));
  // mode0 and mode1 are selected at the same time, so the automatic choice works as a switch of
  // its own and not as one more member of the mode group.
  EXPECT_TRUE(Selected("mode1")) << "mode one waits pre-selected";
  for (const char* mode : {"mode1", "mode2", "mode3", "mode4"}) EXPECT_FALSE(Get(mode).IsEnabled()) << mode;
  EXPECT_EQ(Get("mode0").BkImage(), "file='TaskSkin\\checkselect_opt.png' source='0,0,17,17' dest='0,0,17,17';");
  EXPECT_EQ(Get<ui::Option>("mode1").SelectedImage(),
            "file='TaskSkin\\radioselect_opt_disen.png' dest='0,0,17,17' source='0,0,17,17';");
  EXPECT_EQ(state.accelKind, 1);
  EXPECT_TRUE(Selected("游戏加速"));
  EXPECT_EQ(state.loginService, 0);
  EXPECT_TRUE(Selected("关闭"));
  // No carrier stored: detection finds the Unicom range of the public address, and the
  // panel keeps showing 电信.
  RunUntil([] { return catalogue::CarrierCode() == "351"; });
  EXPECT_TRUE(Selected("电信"));
  EXPECT_EQ(Stored("宽带运营"), "(none)");
}

TEST_F(DrawerSettingsTest, TheAutomaticChoiceTurnsOffToTheStoredModeAndOnAgain) {
  SignIn();
  OnPage(CDrawerDialog::kSpeedSettingsPage);
  // Opens the accordion section that holds the mode options, so that they can be clicked.
  Click("speedmode");
  const pages::ClientState& state = pages::TheClientState();

  Click("mode0");
  EXPECT_EQ(state.modeIndex, 0) << "no mode stored: mode one";
  // The stored value runs opposite to what its name suggests: "1" means automatic is off and "0"
  // means it is on.
  EXPECT_EQ(Stored("自动模式"), "1");
  EXPECT_FALSE(Selected("mode0"));
  for (const char* mode : {"mode1", "mode2", "mode3"}) EXPECT_TRUE(Get(mode).IsEnabled()) << mode;
  EXPECT_EQ(Get<ui::Option>("mode1").SelectedImage(),
            "file='TaskSkin\\radioselect_opt.png' dest='0,0,17,17' source='0,0,17,17';");

  Click("mode3");
  EXPECT_EQ(state.modeIndex, 2);
  // The setting counts modes from one and modeIndex counts from zero, so mode3 is stored as "3"
  // and held as 2.
  EXPECT_EQ(Stored("加速模式"), "3");
  EXPECT_TRUE(Selected("mode3"));
  EXPECT_FALSE(Selected("mode1"));

  // Turning automatic on leaves the stored mode "3" untouched, which is why turning it off again
  // further down gives index 2 and not the default 0.
  Click("mode0");
  EXPECT_EQ(state.modeIndex, 3);
  EXPECT_EQ(Stored("自动模式"), "0");
  EXPECT_TRUE(Selected("mode0"));
  EXPECT_FALSE(Get("mode3").IsEnabled());

  Click("mode0");
  EXPECT_EQ(state.modeIndex, 2) << "back to the stored mode three";
}

TEST_F(DrawerSettingsTest, StoredChoicesLoadIntoTheOptionsAndTheLoginServiceStaysOff) {
  // mode, automatic and carrier are the texts put into the settings; the members after them are
  // what the sign-in has to make of those texts.
  struct Case {
    const char* what;
    const char* mode;
    const char* automatic;
    const char* carrier;
    int modeIndex;
    const char* modeShown;
    bool automaticOn;
    const char* carrierShown;
    const char* code;
  };
  // In the first row "1" turns automatic off, so mode "2" gives index 1. In the second, automatic
  // is on and the index is 3, although mode3 shows as selected. In the third, "x" and "y" fall
  // back to mode one with automatic on. In the last, "7" and "9" match no option, so index 3,
  // mode1 and 电信 stay, even though automatic is off.
  const Case cases[] = {
      {"mode two, automatic off, 移动", "2", "1", "2", 1, "mode2", false, "移动", "351"},
      {"mode three, automatic on, 联通", "3", "0", "3", 3, "mode3", true, "联通", "350"},
      {"no number reads as the defaults", "x", "y", "4", 3, "mode1", true, "其他", "349"},
      {"numbers outside the options change nothing", "7", "1", "9", 3, "mode1", false, "电信", "349"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The settings are written before SignIn because it is the sign-in that loads them.
    Store("加速模式", c.mode);
    Store("自动模式", c.automatic);
    Store("开启登录", "1");
    Store("宽带运营", c.carrier);
    SignIn();
    const pages::ClientState& state = pages::TheClientState();
    EXPECT_EQ(state.modeIndex, c.modeIndex);
    EXPECT_TRUE(Selected(c.modeShown));
    EXPECT_EQ(Selected("mode0"), c.automaticOn);
    EXPECT_EQ(Get("mode2").IsEnabled(), !c.automaticOn);
    // The login service was stored as on, yet a sign-in has to leave it off.
    EXPECT_EQ(state.loginService, 0);
    EXPECT_TRUE(Selected("关闭"));
    EXPECT_TRUE(Selected(c.carrierShown));
    EXPECT_EQ(catalogue::CarrierCode(), c.code);
    // Each case needs a sign-in of its own. The SetUp after the last case pairs with the TearDown
    // that the framework runs at the end.
    TearDown();
    SetUp();
  }
}

TEST_F(DrawerSettingsTest, TheLoginServiceNeedsTheDisclaimerAccepted) {
  SignIn();
  const pages::ClientState& state = pages::TheClientState();
  OnPage(CDrawerDialog::kAdvancedPage);
  Click("开启登录服务");
  EXPECT_EQ(drawer_->CurrentPage(), CDrawerDialog::kLoginServicePage);
  // Choosing 开启 only leads to the disclaimer; nothing is stored and the service stays off until
  // 登录确定 is pressed.
  Click("开启");
  EXPECT_EQ(drawer_->CurrentPage(), CDrawerDialog::kDisclaimerPage);
  const std::string disclaimer = Get("申明内容").Text();
  // Only the start and the end of the long text are compared. The leading spaces and the closing
  // layout marks in braces belong to the expected text.
  EXPECT_TRUE(disclaimer.starts_with("      在使用登录加速服务前")) << disclaimer;
  EXPECT_TRUE(disclaimer.ends_with("损坏）Kestro不承担任何责任；{n}{y 20}")) << disclaimer;

  Click("登录取消");
  EXPECT_EQ(drawer_->CurrentPage(), CDrawerDialog::kAdvancedPage);
  EXPECT_EQ(state.loginService, 0) << "cancelled: still off";
  // After a cancel the option and the service disagree, so state.loginService has to be read to
  // learn whether the service is on.
  EXPECT_TRUE(Selected("开启")) << "although the option shows on";
  EXPECT_EQ(Stored("开启登录"), "(none)");

  Click("开启登录服务");
  Click("开启");
  Click("登录确定");
  EXPECT_EQ(drawer_->CurrentPage(), CDrawerDialog::kLoginServicePage);
  EXPECT_EQ(state.loginService, 1);
  EXPECT_EQ(Stored("开启登录"), "1");

  // Turning the service off takes effect at once, without the disclaimer.
  Click("关闭");
  EXPECT_EQ(state.loginService, 0);
  EXPECT_EQ(Stored("开启登录"), "0");
}

TEST_F(DrawerSettingsTest, ACarrierChoiceIsStoredAndSetsTheCode) {
  SignIn();
  OnPage(CDrawerDialog::kAdvancedPage);
  Click("宽带运营商");
  EXPECT_EQ(drawer_->CurrentPage(), CDrawerDialog::kCarrierPage);
  // The click itself stores the choice and sets the code. The setting holds the option's number,
  // "2" for 移动, while the catalogue uses the code "351". The confirm button below then only has to
  // lead back to page 3.
  Click("移动");
  EXPECT_EQ(catalogue::CarrierCode(), "351");
  EXPECT_EQ(Stored("宽带运营"), "2");
  Click("联通");
  EXPECT_EQ(catalogue::CarrierCode(), "350");
  EXPECT_EQ(Stored("宽带运营"), "3");
  Click("宽带运营商确认");
  EXPECT_EQ(drawer_->CurrentPage(), CDrawerDialog::kAdvancedPage);
}

TEST_F(DrawerSettingsTest, TheCurrentGameDecidesTheAccelerationKind) {
  // Of these games 星环远征 is the one that keeps kind 1 with its option enabled; the other two give
  // kind 0 and disable 游戏加速.
  catalogue::SetProcessGames({{"星环远征", "198.18.10.0:255.255.255.0", "1,2", "ht", "", "starring", "1001"},
                              {"灯塔小镇", "", "3,6", "q", "", "lighthouse", "1004"},
                              {"更新/下载", "", "1", "q", "", "download", "1005"}});
  SignIn();
  struct Case {
    const char* game;
    // Goes into gameChanged, the flag that tells DeriveAccelKind that a game was chosen since its
    // last run.
    std::uint8_t changed;
    int accelKind;  // the kind before: 1
    bool gameKindEnabled;
    const char* shown;
  };
  // The name 下载更新 is not spelt as in the catalogue, where the entry is 更新/下载, and still it gives
  // kind 0. 不在目录里 is truly unknown and leaves the kind alone. The fourth row repeats the first
  // game with the flag at 0, which shows that the name alone changes nothing.
  const Case cases[] = {
      {"灯塔小镇", 1, 0, false, "智能加速"},
      {"星环远征", 1, 1, true, "游戏加速"},
      {"下载更新", 1, 0, false, "智能加速"},
      {"灯塔小镇", 0, 1, true, "游戏加速"},   // no game chosen since: nothing changes
      {"不在目录里", 1, 1, true, "游戏加速"},  // not in the catalogue: nothing changes
  };
  pages::ClientState& state = pages::TheClientState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    state.accelKind = 1;
    // Uses up a change that is still pending. With the flag at 0 the call alters nothing, so the
    // next two lines put the option back by hand.
    pages::settings::DeriveAccelKind(*drawer_);  // back to a routed game's state
    pages::settings::SelectOption(*drawer_, "游戏加速");
    pages::settings::EnableControl(*drawer_, "游戏加速", true);
    state.SetCurrentGame(c.game);
    // Set after SetCurrentGame, so that the case's own value counts whatever that call does to the
    // flag.
    state.gameChanged = c.changed;
    pages::settings::DeriveAccelKind(*drawer_);
    EXPECT_EQ(state.accelKind, c.accelKind);
    // The flag has to be spent in each case, including those where the game is unknown and the
    // kind stays.
    EXPECT_EQ(state.gameChanged, 0);
    EXPECT_EQ(Get("游戏加速").IsEnabled(), c.gameKindEnabled);
    EXPECT_TRUE(Selected(c.shown));
  }
  OnPage(CDrawerDialog::kSpeedSettingsPage);
  // Opens the section with the two kinds. The last case left 游戏加速 enabled, so both can be clicked.
  Click("speedstay");
  Click("智能加速");
  EXPECT_EQ(state.accelKind, 0);
  Click("游戏加速");
  EXPECT_EQ(state.accelKind, 1);
}

TEST_F(DrawerSettingsTest, TheMembershipCardShowsLevelIconAndExpiry) {
  struct Case {
    const char* reply;
    const char* level;
    const char* icon;
    const char* button;
    bool expired;
  };
  // In these replies the second field is the expiry date, and a fourth field of 100 gives 超级会员
  // while 1 and 0 give 高级会员. The expected results fit a comparison of the expiry with the sixth
  // field: 2024-01-31 lies before 2025-06-01 and is expired, whereas an expiry of 2025-06-01
  // itself still counts as valid.
  const Case cases[] = {
      {"Y|2026-12-31|0|100|0|2025-06-01|0|0|203.0.113.57", "超级会员", "file='TaskSkin\\SVIP.png'", "续费会员", false},
      {"Y|2025-09-30|0|1|0|2025-06-01|0|0|198.51.100.23", "高级会员", "file='TaskSkin\\SVIP_expire.png'", "续费会员",
       false},
      {"Y|2024-01-31|0|100|0|2025-06-01|0|0|192.0.2.200", "超级会员", "file='TaskSkin\\SVIP.png'", "开通会员", true},
      {"Y|2025-06-01|0|0|0|2025-06-01|0|0|192.0.2.200", "高级会员", "file='TaskSkin\\SVIP_expire.png'", "续费会员",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    SignIn(c.reply);
    EXPECT_EQ(drawer_->CurrentPage(), CDrawerDialog::kMembershipPage);
    EXPECT_EQ(Get("用户名").Text(), kAccount);
    EXPECT_EQ(Get("等级").Text(), c.level);
    EXPECT_EQ(Get("会员图标").BkImage(), c.icon);
    EXPECT_EQ(Get("Openmember").Text(), c.button);
    // The description appears only for an expired membership, the same case in which the button
    // reads 开通会员 instead of 续费会员.
    EXPECT_EQ(Get("会员描述").IsVisible(), c.expired);
    // The expected date is cut from the reply itself: the first row gives "2026-12-31".
    EXPECT_EQ(Get("会员有效期").Text(), "会员有效期：" + common::SplitText(c.reply, '|')[1]);
    EXPECT_FALSE(Get("复制提示").IsVisible());
    TearDown();
    SetUp();
  }
}

TEST_F(DrawerSettingsTest, TheAccordionOpensOneSectionAndMovesTheHeaders) {
  SignIn();
  OnPage(CDrawerDialog::kSpeedSettingsPage);
  struct Case {
    const char* header;
    int tops[4];
    const char* body;
  };
  const char* const headers[] = {"vipnod1", "vipnod2", "speedstay", "speedmode"};
  const char* const bodies[] = {"name1", "name2", "name3", "name4"};
  // Closed headers stand 32 apart from 60 on, and an open section pushes down just the headers
  // below it. speedstay moves the last header from 156 to 200, which is 44; each node section
  // moves the ones after it by 162, as from 124 to 286. Going from the bottom up, every click
  // after the first must also close the section opened before it.
  const Case cases[] = {
      {"speedmode", {60, 92, 124, 156}, "name4"},
      {"speedstay", {60, 92, 124, 200}, "name3"},
      {"vipnod2", {60, 92, 286, 318}, "name2"},
      {"vipnod1", {60, 254, 286, 318}, "name1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Click(c.header);
    for (int section = 0; section < 4; ++section) {
      ui::Control& header = Get(headers[section]);
      EXPECT_EQ(header.Position(), (ui::Rect{22, c.tops[section], 362, c.tops[section] + 26})) << headers[section];
      // Compared as std::string, because comparing the two char pointers would compare addresses
      // and not the names.
      const bool open = std::string(headers[section]) == c.header;
      // One picture holds both arrows: the right half, from 26 to 52, is shown for the open
      // section and the left half for the closed ones.
      EXPECT_EQ(header.BkImage(), open ? "file='TaskSkin\\accset_updown.png' dest='308,0,334,26' source='26,0,52,26';"
                                       : "file='TaskSkin\\accset_updown.png' dest='308,0,334,26' source='0,0,26,26';");
      EXPECT_EQ(Get(bodies[section]).IsVisible(), std::string(bodies[section]) == c.body);
    }
  }
}

// Rows of a list as the ranking makes them: name, address, rank, latency, loss, load, ...
catalogue::NodeRow Row(const std::string& name, int rank, const std::string& load) {
  // Every field of a row is text, numbers included. Name, rank and load vary between tests; the
  // fixed "35ms" and "0%" are what the cell checks expect to see.
  return {name, "198.18.64.1", std::to_string(rank), "35ms", "0%", load, "3000", "1", "1"};
}

class NodeListsTest : public DrawerFixture {
 protected:
  // The base SetUp comes first, since the sign-in and the page change need the windows it
  // prepares.
  void SetUp() override {
    DrawerFixture::SetUp();
    SignIn();
    OnPage(CDrawerDialog::kSpeedSettingsPage);
  }

  ui::List& List(const char* name) { return Get<ui::List>(name); }

  // Fills the lists as the list builder does, and lays them out.
  void Fill(const catalogue::RankedNodes& nodes) {
    pages::settings::FillNodeLists(*drawer_, nodes);
    driver::RunUntilIdle();
    driver::RunUntilIdle();
  }

  // The slot must hold a row: the cell is read as a label without a check, and slots beyond the
  // filled rows are empty references.
  ui::Color Colour(const ui::ControlRef& cell) { return cell.As<ui::Label>()->TextColor(); }
  // The colours of row `slot`: name, latency, loss, status.
  std::vector<ui::Color> RowColours(std::size_t slot) {
    // The same index is used in all four tables. Slots 0 to 99 belong to VIPlist1 and 100 to 199
    // to VIPlist2, so the second row of VIPlist2 is slot 101.
    return {Colour(drawer_->nodeNames[slot]), Colour(drawer_->nodeLatencies[slot]), Colour(drawer_->nodeLosses[slot]),
            Colour(drawer_->nodeStates[slot])};
  }
};

TEST_F(NodeListsTest, FillingListsRecordsEveryRowAndMarksFullNodes) {
  catalogue::RankedNodes nodes;
  // A load of "100" makes the second node full, so its status reads 满员 in red, while "30" reads
  // 正常.
  nodes.super = {Row("华东电信一区", 100, "30"), Row("华北联通一区", 100, "100")};
  nodes.advanced = {Row("华东电信二区", 50, "45")};
  Fill(nodes);

  EXPECT_EQ(List("VIPlist1").Count(), 2u);
  // Filling selects the first row of the super list and nothing in the other one. That selection
  // is for show only: the last check of this test requires that no manual pick results from it.
  EXPECT_EQ(List("VIPlist1").CurSel(), 0);
  EXPECT_EQ(List("VIPlist2").Count(), 1u);
  EXPECT_EQ(List("VIPlist2").CurSel(), -1);
  EXPECT_EQ(drawer_->nodeNames[0].Get()->Text(), "华东电信一区");
  EXPECT_EQ(drawer_->nodeLatencies[0].Get()->Text(), "35ms");
  EXPECT_EQ(drawer_->nodeLosses[0].Get()->Text(), "0%");
  EXPECT_EQ(drawer_->nodeStates[0].Get()->Text(), "正常");
  EXPECT_EQ(drawer_->nodeStates[1].Get()->Text(), "满员");
  EXPECT_EQ(RowColours(1), (std::vector<ui::Color>{kPlain, kPlain, kPlain, kFull}));
  EXPECT_EQ(drawer_->nodeNames[100].Get()->Text(), "华东电信二区");
  // Slots past the last row of each list have to be empty references, so code that walks the
  // tables can tell where the rows end.
  EXPECT_FALSE(drawer_->nodeNames[2]);
  EXPECT_FALSE(drawer_->nodeNames[101]);
  EXPECT_FALSE(Get("动画1").IsVisible());
  EXPECT_EQ(catalogue::ProcessNodeLists().ManualNodeName(), "") << "the first row is no pick";
}

TEST_F(NodeListsTest, EachListShowsAtMostAHundredRows) {
  catalogue::RankedNodes nodes;
  // 150 rows go past the limit of 100 in both lists. Without the limit S100 would land in slot
  // 100, which belongs to A0.
  for (int i = 0; i < 150; ++i) {
    nodes.super.push_back(Row("S" + std::to_string(i), 100, "10"));
    nodes.advanced.push_back(Row("A" + std::to_string(i), 50, "10"));
  }
  Fill(nodes);
  EXPECT_EQ(List("VIPlist1").Count(), 100u);
  EXPECT_EQ(List("VIPlist2").Count(), 100u);
  EXPECT_EQ(drawer_->nodeNames[99].Get()->Text(), "S99");
  EXPECT_EQ(drawer_->nodeNames[199].Get()->Text(), "A99");

  // Filled again with fewer rows: nothing of the old rows stays in the tables.
  nodes.super.resize(1);
  nodes.advanced.clear();
  // A second fill replaces the rows, so slots that are no longer used have to be emptied;
  // otherwise they would still refer to cells of the old rows.
  Fill(nodes);
  EXPECT_TRUE(drawer_->nodeNames[0]);
  EXPECT_FALSE(drawer_->nodeNames[1]);
  EXPECT_FALSE(drawer_->nodeNames[100]);
}

TEST_F(NodeListsTest, ChoosingANodeMarksOnlyItsRowAndMakesItThePick) {
  catalogue::RankedNodes nodes;
  nodes.super = {Row("华东电信一区", 100, "30"), Row("华北联通一区", 100, "100"), Row("华南电信一区", 100, "20")};
  nodes.advanced = {Row("华东电信二区", 50, "45"), Row("西南移动二区", 50, "10")};
  Fill(nodes);
  const std::string mark = "file='TaskSkin\\node_selected.png' source='0,0,16,16' dest='2,4,18,20';";

  // A premium node after a super node: the premium list's parked selection is its last row,
  // which a press chooses too.
  ASSERT_TRUE(driver::SelectListItem(List("VIPlist1"), 2));
  EXPECT_EQ(catalogue::ProcessNodeLists().ManualNodeName(), "华南电信一区");
  // Opens the second node section, so that its list is on screen for the click.
  Click("vipnod2");
  ASSERT_TRUE(driver::SelectListItem(List("VIPlist2"), 1));
  EXPECT_EQ(catalogue::ProcessNodeLists().ManualNodeName(), "西南移动二区");
  // Both lists keep a selection of their own, so the one not chosen from is parked on its last
  // row, here index 2 of three.
  EXPECT_EQ(List("VIPlist1").CurSel(), 2) << "moved to its last row";
  // The tick is drawn through the list's style, so clearing the image hides the parked selection.
  // The list that holds the pick gets the image.
  EXPECT_EQ(List("VIPlist1").Style().selectedImage, "");
  EXPECT_EQ(List("VIPlist2").Style().selectedImage, mark);
  for (std::size_t slot : {0u, 1u, 2u, 100u, 101u}) {
    SCOPED_TRACE(slot);
    // Slot 101 is row 1 of VIPlist2, the node just chosen.
    const bool chosen = slot == 101;
    const ui::Color colour = chosen ? kGreen : kPlain;
    // Slot 1 is the full node, whose status stays red whichever row is chosen.
    const ui::Color status = slot == 1 ? kFull : colour;
    EXPECT_EQ(RowColours(slot), (std::vector<ui::Color>{colour, colour, colour, status}));
  }

  // A full node stays red in its status when chosen.
  Click("vipnod1");
  ASSERT_TRUE(driver::SelectListItem(List("VIPlist1"), 1));
  EXPECT_EQ(catalogue::ProcessNodeLists().ManualNodeName(), "华北联通一区");
  EXPECT_EQ(RowColours(1), (std::vector<ui::Color>{kGreen, kGreen, kGreen, kFull}));
  // The row chosen earlier has to return to plain when the pick moves to the other list.
  EXPECT_EQ(RowColours(101), (std::vector<ui::Color>{kPlain, kPlain, kPlain, kPlain}));
  EXPECT_EQ(List("VIPlist2").CurSel(), 1);
  EXPECT_EQ(List("VIPlist2").Style().selectedImage, "");
  EXPECT_EQ(List("VIPlist1").Style().selectedImage, mark);
}

TEST_F(NodeListsTest, RefreshProbesTheCurrentGamesNodesAndFillsBothLists) {
  // Without a namespace of its own the program could not play the node hosts' addresses, so the
  // test is skipped and not failed.
  if (!Isolated().isolated) GTEST_SKIP() << "no network namespace of our own: " << Isolated().why;
  // The fixtures' node hosts: node n answers at 198.18.96.<n's last octet>.
  std::vector<testing_support::NodeHost> hosts;
  for (const char* address : {"198.18.96.11", "198.18.96.12", "198.18.96.21", "198.18.96.22", "198.18.96.31",
                              "198.18.96.32"}) {
    // The 20 given to each host is the least latency that the rows may show below.
    hosts.push_back({address, {20}});
  }
  testing_support::NodeHosts nodeHosts(hosts);
  ASSERT_TRUE(nodeHosts.started()) << nodeHosts.error();
  testing_support::ReferenceService service;
  // Account, games and current game are set before the refresh, which needs them to know whose
  // nodes to probe. The manual pick is set so that the end of the test can show it was forgotten.
  catalogue::SetNodeAccount({kAccount, "demo1234"});
  catalogue::SetProcessGames(catalogue::FetchGameCatalogue());
  pages::TheClientState().SetCurrentGame("星环远征");
  catalogue::ProcessNodeLists().SetManualNodeName("华东电信一区");

  Click("刷新节点1");
  // Checked straight after the click, while the probing is still under way: both waiting
  // animations show until the lists are filled.
  EXPECT_TRUE(Get("动画1").IsVisible());
  EXPECT_TRUE(Get("动画2").IsVisible());
  // Ready results alone are not enough, because the rows reach the window in a separate step. The
  // count makes sure that VIPlist1 has been filled before its cells are read.
  RunUntil([this] { return catalogue::ProcessNodeLists().NodeListsReady() && List("VIPlist1").Count() > 0; });
  EXPECT_FALSE(Get("动画1").IsVisible());
  EXPECT_FALSE(Get("动画2").IsVisible());
  const std::vector<catalogue::NodeRow> super = catalogue::ProcessNodeLists().SuperNodes();
  const std::vector<catalogue::NodeRow> advanced = catalogue::ProcessNodeLists().AdvancedNodes();
  ASSERT_EQ(List("VIPlist1").Count(), super.size());
  ASSERT_EQ(List("VIPlist2").Count(), advanced.size());
  // Equal counts would also hold for two empty lists, so the second list is required to have rows.
  // The first one is covered by the wait above.
  EXPECT_FALSE(advanced.empty());
  for (std::size_t row = 0; row < super.size(); ++row) {
    EXPECT_EQ(drawer_->nodeNames[row].Get()->Text(), super[row][catalogue::kRowServerName]);
    const std::string latency = drawer_->nodeLatencies[row].Get()->Text();
    // The number is read from the front of the text, so "23ms" gives 23, which has to be at least
    // the hosts' 20.
    EXPECT_TRUE(latency.ends_with("ms") && common::ReadNumber(latency) >= 20) << latency;
  }
  EXPECT_EQ(catalogue::ProcessNodeLists().ManualNodeName(), "") << "a rebuild forgets the pick";
  // At least five echoes are expected for each super node, so two such nodes require ten.
  EXPECT_GE(nodeHosts.EchoesReceived(), 5u * super.size());
}

}  // namespace
