// Acceleration end to end in the demo world: the signed-in user chooses a game whose routes
// lie behind the world's strongSwan node and presses 一键加速; the client picks a node, its
// engine dials IKEv2 twice and routes the game's ranges through the tunnel; 停止加速 counts
// down and takes it all away. What the panel shows is read off the screen and compared with
// the skin painted by the product's own renderer.
#include <algorithm>
#include <filesystem>
#include <chrono>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client_demo_fixture.h"
#include "demo_world/world_fixtures.h"
#include "netns/programs.h"
#include "platform/ansi.h"
#include "skin_reference.h"
#include "tests/x_clipboard.h"
#include "testing/reference_service.h"

namespace {

using namespace client_e2e;
// Pages of the panel's tab layout "switch".
constexpr int kAcceleratingPage = 2, kSuccessPage = 3, kFailurePage = 4, kStoppingPage = 6;
// 一键加速 on the ready page; 加速成功, which stops, stands at the same place on the success page.
constexpr Point kBeginSpeed{180, 366};
// 重新加速 on the failure page; 取消加速 on the accelerating page.
constexpr Point kRetrySpeed{180, 386};
constexpr Point kCancelSpeed{180, 407};
// The stop confirmation box and its 确定.
constexpr int kConfirmBoxWidth = 360, kConfirmBoxHeight = 200;
constexpr Point kConfirmStop{120, 148};
// 加速设置 and 高级设置 on the ready page's settings bar; 切换节点 stands where 加速设置 does
// on the success page.
constexpr Point kSpeedSet{95, 532};
constexpr Point kChangeNode{95, 532};
// On the drawer's advanced settings, 加速日志; on the log page, 复制日志.
constexpr Point kLogButton{100, 78};
constexpr Point kCopyLog{302, 440};
// On the drawer's acceleration settings: the 加速模式 header before it opens, then in its
// body 自动选择 and 模式一, and the page's 确定.
constexpr Point kModeHeader{100, 331};
constexpr Point kAutomaticOption{60, 202};
constexpr Point kModeOneOption{60, 231};
constexpr Point kSettingsConfirm{192, 440};
// The announcement's size and its close button.
constexpr int kNoticeWidth = 300, kNoticeHeight = 200;
constexpr Point kNoticeClose{284, 16};
// It rises from below the screen's bottom right corner and ends with its top this far above
// the bottom.
constexpr int kNoticeRiseHeight = 250;
// The stop's countdown steps a second apart; the test's clock and the client's may disagree
// by this much.
constexpr double kCountdownStepMs = 1000, kClockSlackMs = 50;

// The catalogue's first game's ranges (games.xml) and the game server the node holds in the
// first of them.
const std::vector<std::string> kGameRoutes = {"198.18.10.0/24", "198.18.11.0/24"};
constexpr const char* kGameServer = "198.18.10.1";
// The engine's mark on the routes it adds (the routing-protocol number).
constexpr const char* kOwnRouteProtocol = "75";

// kestro-tcp-knock's answers.
enum Knock { kAccepted = 0, kRefused = 1, kUnreachable = 2, kSilent = 3 };

class AccelerationDemoTest : public ClientDemoTest {
 protected:
  // Signs in, adds the catalogue's first game to my games and chooses it: the panel stands on
  // its ready page with the game's name.
  void SignInWithGameChosen() {
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(PollUntil([&] { return !Login() && DockedDrawer(); })) << "the panel and its drawer did not come";
    ASSERT_NO_FATAL_FAILURE(CloseAnnouncement());
    // The drawer stands out on the membership page first.
    const std::optional<PageSpot> membership = MembershipSpot();
    ASSERT_TRUE(membership.has_value()) << "SlideWnd.xml lacks Openmember or its image";
    ASSERT_TRUE(PollUntil([&] { return DrawerShows(membership->spot, membership->colour); }, kScreenPollRounds))
        << "the drawer did not stand out docked on the membership page";
    ASSERT_NO_FATAL_FAILURE(ChooseFirstCatalogueGame());
  }

  // The service's announcement rises at the screen's bottom right a few seconds after a first
  // sign-in, over the drawer's 确定: once it has risen, its close button takes it away.
  void CloseAnnouncement() {
    std::optional<TopWindow> notice;
    ASSERT_TRUE(PollUntil([&] {
      notice = ShownWindow(kNoticeWidth, kNoticeHeight);
      return notice && notice->y == kScreenHeight - kNoticeRiseHeight;
    })) << "the announcement never came to rest; the display's windows:" << DescribeWindows();
    ASSERT_NO_FATAL_FAILURE(ClickAt(*notice, kNoticeClose));
    ASSERT_TRUE(PollUntil([&] { return !ShownWindow(kNoticeWidth, kNoticeHeight); })) << "the announcement stayed";
  }

  std::string Namespace() const {
    std::string space;
    std::ifstream(world_ + "/namespace") >> space;
    return space;
  }

  // `ip -n NAMESPACE ARGUMENTS…` in the client's namespace: what it printed.
  std::string IpInClient(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"-n", Namespace()});
    return testing_support::netns_programs::Run(testing_support::netns_programs::IpProgram(), arguments).output;
  }

  // The client's routes that carry the engine's mark, one a line.
  std::string OwnRoutes() const { return IpInClient({"-4", "route", "show", "proto", kOwnRouteProtocol}); }
  bool TunnelUp() const { return IpInClient({"-o", "link", "show"}).find(" ipsec0:") != std::string::npos; }

  // How the game server answers a TCP connection from the client's namespace.
  int KnockAtGameServer() const {
    return testing_support::RunToEnd({KESTRO_DEMO_WORLD, "--state", world_, "--run", KESTRO_TCP_KNOCK, kGameServer,
                                      "7001", "1500"})
        .ShellStatus();
  }

  // The result reports the reference service recorded, one JSON object a line.
  std::vector<std::string> Reports() const {
    std::vector<std::string> reports;
    for (const std::string& line : FileLines(world_ + "/reports.jsonl")) {
      if (line.find("\"kind\":\"report\"") != std::string::npos) reports.push_back(line);
    }
    return reports;
  }

  // Which of `texts` the success page's label `name` shows now, if any.
  std::optional<std::string> SuccessLabelAmong(const std::string& name, const std::vector<std::string>& texts) {
    const std::optional<XwdImage> screen = PanelImage();
    for (const std::string& text : texts) {
      if (PanelShows(screen, PanelPatch(kSuccessPage, name, {{name, text}}))) return text;
    }
    return std::nullopt;
  }

  // Status1 among every text the success page can show for `node`: its name, the latency the
  // client measured ("%dms", 1 to 299, or "NoPing") and the tunnel mode.
  std::optional<std::string> SuccessTextShown(const std::string& node, const std::string& mode) {
    std::vector<std::string> texts = {node + "  NoPing  " + mode};
    for (int ms = 1; ms < 300; ++ms) texts.push_back(node + "  " + std::to_string(ms) + "ms  " + mode);
    return SuccessLabelAmong("Status1", texts);
  }

  // The live figure under Status1, once the meter's first echo through the tunnel came back:
  // its round trip and no loss, since the world's node answers every echo.
  std::optional<std::string> LiveFigureShown() {
    std::vector<std::string> texts = {Utf8(u8"延迟 <1ms  丢包 0%")};
    for (int ms = 1; ms < 300; ++ms) texts.push_back(Utf8(u8"延迟 ") + std::to_string(ms) + Utf8(u8"ms  丢包 0%"));
    std::optional<std::string> shown;
    PollUntil([&] { return (shown = SuccessLabelAmong("liveping", texts)).has_value(); }, 20);
    return shown;
  }

  // The tunnel modes the engine was asked to dial since the run began, in order (0 IKEv2,
  // 1 L2TP, 2 PPTP), from its log's "Mode N" start lines.
  std::vector<int> DialedModes() const {
    const std::string log =
        platform::ansi::ToUtf8(testing_support::ReadFileBytes(InstallFolder() / "log" / "Acceleration.log"));
    const std::regex start(Utf8(u8"正在准进行(?:游戏|智能)加速 Mode([0-9]+)"));
    std::vector<int> modes;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), start); it != std::sregex_iterator(); ++it) {
      modes.push_back(std::stoi((*it)[1]) - 1);
    }
    return modes;
  }

  // The engine's last error in the settings file's section "status".
  std::string StatusErrorCode() const {
    const std::string settings = platform::ansi::ToUtf8(testing_support::ReadFileBytes(InstallFolder() / "user.ini"));
    std::smatch found;
    const std::regex key(R"(\[status\][^\[]*\nErrorcode=([^\r\n]*))");
    return std::regex_search(settings, found, key) ? found[1].str() : std::string();
  }

  // `seen` (from WatchPanelLabels, its clock started at the click) is the countdown: each of
  // its `steps` labels then the ready page, in order and each once. The steps come a second
  // apart, so however late the screen shows a label, none shows sooner than its step's
  // seconds after the click, the ready page no sooner than `steps` seconds.
  static void ExpectCountdown(const std::vector<SeenLabel>& seen, std::size_t steps) {
    std::vector<std::size_t> order;
    for (const SeenLabel& label : seen) order.push_back(label.index);
    std::vector<std::size_t> expected(steps + 1);
    for (std::size_t i = 0; i <= steps; ++i) expected[i] = i;
    ASSERT_EQ(order, expected) << "the countdown 3, 2, 1, then the ready page, each label as it changed";
    for (std::size_t i = 0; i <= steps; ++i) {
      EXPECT_GE(seen[i].ms, static_cast<double>(i) * kCountdownStepMs - kClockSlackMs)
          << "label " << i << " of the countdown came too soon after the click";
    }
  }

  // The node a report names, from the service's node directory.
  std::optional<demo_world::FixtureNode> ReportedNode(const std::string& report) const {
    std::smatch dialed;
    if (!std::regex_search(report, dialed, std::regex("\"ip\":\"([0-9.]+)\""))) return std::nullopt;
    for (const demo_world::FixtureNode& node : demo_world::ReadFixtureNodes(testing_support::DefaultFixtures())) {
      if (node.serverAddress == dialed[1]) return node;
    }
    return std::nullopt;
  }

};

// The service knows the demo account by a new password that the node was never told.
class ChangedPasswordTest : public AccelerationDemoTest {
 protected:
  void SetUp() override {
    const std::filesystem::path fixtures = folder_.File("fixtures");
    std::filesystem::copy(testing_support::DefaultFixtures(), fixtures, std::filesystem::copy_options::recursive);
    std::string accounts = testing_support::ReadFileBytes(fixtures / "accounts.txt");
    const std::string old = std::string(kAccount) + "\t" + kPassword + "\t";
    ASSERT_NE(accounts.find(old), std::string::npos) << "accounts.txt lacks the demo account";
    password_ = "demo5678";
    accounts.replace(accounts.find(old), old.size(), std::string(kAccount) + "\t" + password_ + "\t");
    std::ofstream(fixtures / "accounts.txt", std::ios::trunc) << accounts;
    // Real time: the node's refusal takes a few seconds to arrive, longer than the engine's
    // scaled attempt limit.
    worldOptions_ = {"--fixtures", fixtures.string()};
    AccelerationDemoTest::SetUp();
  }
};

// A world whose node never answers IKE, and the client's waits five times shorter: the run's
// 10-second limit ends each IKEv2 attempt.
class UnansweredNodeTest : public AccelerationDemoTest {
 protected:
  UnansweredNodeTest() {
    worldOptions_ = {"--close-ike"};
    clientEnvironment_ = {{"KESTRO_TIME_SCALE", "0.2"}};
  }
};

// One journey, since each step stands on the one before: the run from 一键加速 to the success
// page, what it did to the client's network, its report, then 停止加速 and the countdown.
TEST_F(AccelerationDemoTest, AccelerateThroughTheNodeThenStop) {
  ASSERT_NO_FATAL_FAILURE(SignInWithGameChosen());
  ASSERT_EQ(OwnRoutes(), "") << "no route of ours before the run";
  ASSERT_FALSE(TunnelUp());
  const int before = KnockAtGameServer();
  EXPECT_TRUE(before == kUnreachable || before == kSilent) << "only the tunnel reaches the game server, answer " << before;

  // 一键加速: the accelerating page while a node is chosen and dialed, then the success page.
  const SkinPatch accelerating = PanelPatch(kAcceleratingPage, "Status", {{"Status", Utf8(u8"正在选择加速节点.....")}});
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kBeginSpeed));
  ASSERT_NO_FATAL_FAILURE(RestPointer());
  EXPECT_TRUE(PollUntil([&] { return PanelShows(PanelImage(), accelerating); }))
      << "一键加速 should show the accelerating page choosing a node";
  ASSERT_TRUE(PanelComesToShow(kSuccessPage, "Stopspeed")) << "the run did not reach the success page";

  // The service recorded the run's report: the account, the node dialed, the game, game
  // acceleration over IPsec, login service off.
  std::vector<std::string> reports;
  ASSERT_TRUE(PollUntil([&] { return !(reports = Reports()).empty(); })) << "no report reached the service";
  ASSERT_EQ(reports.size(), 1u);
  const std::string& report = reports.front();
  for (const std::string field : {"\"agent\":\"CommitData\"", "\"u\":\"demo@kestro.example\"", "\"gid\":\"1001\"",
                                  "\"r\":\"local\"", "\"zid\":\"zid\"", "\"sm:\":\"1\"", "\"lm:\":\"ipsec\"",
                                  "\"ls\":\"0\""}) {
    EXPECT_NE(report.find(field), std::string::npos) << field << " missing from " << report;
  }
  const std::optional<demo_world::FixtureNode> node = ReportedNode(report);
  ASSERT_TRUE(node.has_value()) << "the report names no node of the directory: " << report;

  // The success page names that node, its latency and 模式一 (IKEv2).
  const std::string mode = Utf8(u8"模式一");
  EXPECT_TRUE(SuccessTextShown(node->name, mode).has_value())
      << "Status1 should read \"" << node->name << "  NNms  " << mode << "\"";
  EXPECT_TRUE(LiveFigureShown().has_value()) << "the success page should show the node's live latency and no loss";

  // The game's ranges go through the tunnel, and the game server behind the node answers
  // (no program listens there: the node's own stack resets the connection, through the tunnel).
  const std::string routes = OwnRoutes();
  for (const std::string& range : kGameRoutes) {
    EXPECT_NE(routes.find(range + " dev ipsec0"), std::string::npos) << range << " not through ipsec0:\n" << routes;
  }
  EXPECT_EQ(KnockAtGameServer(), kRefused) << "the game server should answer through the tunnel";

  // 切换节点: the run dials the next node of the list, which the success page and a second
  // report name.
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kChangeNode));
  ASSERT_NO_FATAL_FAILURE(RestPointer());
  ASSERT_TRUE(PollUntil([&] { return (reports = Reports()).size() == 2; })) << "切换节点 made no second report";
  const std::optional<demo_world::FixtureNode> next = ReportedNode(reports.back());
  ASSERT_TRUE(next.has_value()) << reports.back();
  EXPECT_NE(next->serverAddress, node->serverAddress) << "切换节点 dialed the same node again";
  EXPECT_TRUE(PanelComesToShow(kSuccessPage, "Stopspeed"));
  EXPECT_TRUE(SuccessTextShown(next->name, mode).has_value()) << "Status1 should name " << next->name;
  EXPECT_EQ(KnockAtGameServer(), kRefused) << "the game server should answer through the new tunnel";

  // 停止加速 (the 加速成功 button): "正在停止加速 3 ....", "2", "1" a second apart on the
  // stopping page, then the ready page.
  std::vector<SkinPatch> countdown;
  for (const char* count : {"3", "2", "1"}) {
    countdown.push_back(PanelPatch(kStoppingPage, "stoping", {{"stoping", Utf8(u8"正在停止加速 ") + count + " ...."}}));
  }
  countdown.push_back(PanelPatch(kReadyPage, "Beginspeed"));
  const Clock::time_point clicked = Clock::now();
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kBeginSpeed));
  ASSERT_NO_FATAL_FAILURE(RestPointer());
  ASSERT_NO_FATAL_FAILURE(ExpectCountdown(WatchPanelLabels(countdown, clicked), countdown.size() - 1));

  // The tunnel and every route of ours are gone; the game server is out of reach again.
  EXPECT_TRUE(PollUntil([&] { return OwnRoutes().empty() && !TunnelUp(); }))
      << "after the stop, left: " << OwnRoutes() << (TunnelUp() ? " and ipsec0" : "");
  const int after = KnockAtGameServer();
  EXPECT_TRUE(after == kUnreachable || after == kSilent) << "the game server answered after the stop: " << after;

  // 一键加速 once more, and while the run still chooses its node or dials it, 取消加速 and the
  // box's 确定: the countdown, then the ready page; the run dials nothing after the 确定, no
  // success shows or is reported, and neither the tunnel nor a route of ours is left.
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kBeginSpeed));
  EXPECT_TRUE(PollUntil([&] { return PanelShows(PanelImage(), accelerating); }))
      << "一键加速 should show the accelerating page choosing a node";
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kCancelSpeed));
  std::optional<TopWindow> box;
  ASSERT_TRUE(PollUntil([&] { return (box = ShownWindow(kConfirmBoxWidth, kConfirmBoxHeight)).has_value(); }))
      << "取消加速 should ask 正在加速，是否停止加速";
  const Clock::time_point confirmed = Clock::now();
  ASSERT_NO_FATAL_FAILURE(ClickAt(*box, kConfirmStop));
  const std::vector<int> dialedAtConfirm = DialedModes();
  ASSERT_NO_FATAL_FAILURE(RestPointer());
  // The success page is watched for too: a confirmed stop must never show it.
  std::vector<SkinPatch> watched = countdown;
  watched.insert(watched.begin(), PanelPatch(kSuccessPage, "Stopspeed"));
  std::vector<SeenLabel> seen = WatchPanelLabels(watched, confirmed);
  EXPECT_FALSE(ShownWindow(kConfirmBoxWidth, kConfirmBoxHeight)) << "确定 should close the box";
  EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](const SeenLabel& label) { return label.index == 0; }))
      << "a confirmed stop showed the success page";
  std::erase_if(seen, [](const SeenLabel& label) { return label.index == 0; });
  for (SeenLabel& label : seen) --label.index;
  SCOPED_TRACE("after 确定");
  ASSERT_NO_FATAL_FAILURE(ExpectCountdown(seen, countdown.size() - 1));
  EXPECT_TRUE(PollUntil([&] { return OwnRoutes().empty() && !TunnelUp(); }))
      << "after the confirmed stop, left: " << OwnRoutes() << (TunnelUp() ? " and ipsec0" : "");
  EXPECT_LE(DialedModes().size(), std::max<std::size_t>(dialedAtConfirm.size(), 1))
      << "the run dialed after 确定: " << ::testing::PrintToString(DialedModes());
  EXPECT_EQ(Reports().size(), 2u) << "a confirmed stop reports nothing";
  EXPECT_TRUE(PanelComesToShow(kReadyPage, "Beginspeed")) << "the panel should stay on the ready page";
}

// Automatic mode (a new account's): IKEv2, IKEv2 again, L2TP, PPTP, then after a full stop the
// same four, then the failure page with the engine's last error; 重新加速 returns to the ready
// page with nothing of the run left.
TEST_F(UnansweredNodeTest, AutomaticModeTriesEveryModeTwiceThenFails) {
  ASSERT_NO_FATAL_FAILURE(SignInWithGameChosen());
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kBeginSpeed));
  ASSERT_NO_FATAL_FAILURE(RestPointer());
  ASSERT_TRUE(PanelComesToShow(kFailurePage, "重新加速", {}))
      << "the run did not end on the failure page; dialed so far: " << ::testing::PrintToString(DialedModes());
  EXPECT_EQ(DialedModes(), (std::vector<int>{0, 0, 1, 2, 0, 0, 1, 2}));
  const std::string error = StatusErrorCode();
  EXPECT_FALSE(error.empty()) << "the engine left no error";
  EXPECT_TRUE(PanelComesToShow(kFailurePage, "Status2", {{"Status2", Utf8(u8"加速失败，错误代码：") + error}}))
      << "Status2 should show the engine's last error " << error;
  EXPECT_EQ(Reports().size(), 0u) << "a failed run reports nothing";

  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kRetrySpeed));
  ASSERT_NO_FATAL_FAILURE(RestPointer());
  EXPECT_TRUE(PanelComesToShow(kReadyPage, "Beginspeed")) << "重新加速 should return to the ready page";
  EXPECT_TRUE(PollUntil([&] { return OwnRoutes().empty() && !TunnelUp(); })) << "left: " << OwnRoutes();

  // 高级设置, 加速日志: the page shows the run's log, and 复制日志 puts it on the clipboard, where
  // another program reads the same lines.
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kAdvancedSet));
  ASSERT_TRUE(DrawerComesToShow(kAdvancedPage, "加速日志")) << "高级设置 should bring the drawer out on its page";
  ASSERT_NO_FATAL_FAILURE(ClickOnDrawer(kLogButton));
  const std::optional<PageSpot> logPage = LogSpot();
  ASSERT_TRUE(logPage.has_value()) << "SlideWnd.xml lacks 日志内容";
  ASSERT_TRUE(PollUntil([&] { return DrawerShows(logPage->spot, logPage->colour); }, kScreenPollRounds))
      << "加速日志 should show the log page";
  const std::string log =
      platform::ansi::ToUtf8(testing_support::ReadFileBytes(InstallFolder() / "log" / "Acceleration.log"));
  ASSERT_NO_FATAL_FAILURE(ClickOnDrawer(kCopyLog));
  const std::optional<SkinPatch> copied =
      drawerSkin_.Render("switch", kLogPage, "复制提示", {{"复制提示", Utf8(u8"日志内容已复制到剪贴板")}});
  ASSERT_TRUE(copied.has_value()) << "SlideWnd.xml lacks 复制提示 on its log page";
  EXPECT_TRUE(PollUntil([&] {
    const std::optional<TopWindow> shown = DockedDrawer();
    const std::optional<XwdImage> image = shown ? windows_->Capture(*shown) : std::nullopt;
    return image && ScreenShows(*image, TopWindow{}, *copied);
  }))
      << "复制日志 should say 日志内容已复制到剪贴板";
  const std::optional<std::string> clipboard = ReadClipboardUtf8(display_, 100);
  ASSERT_TRUE(clipboard.has_value()) << "nothing on the clipboard";
  const auto lines = [](const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      found.push_back(line);
    }
    return found;
  };
  EXPECT_EQ(lines(*clipboard), lines(log)) << "the clipboard should hold the run's log";
  EXPECT_NE(log.find(Utf8(u8"正在准进行游戏加速 Mode3")), std::string::npos) << "the log is not the run's";
}

// Fixed 模式一, chosen in 加速设置: the node refuses the user, the run dials IKEv2 once more after
// a full stop and shows the node's refusal, 691.
TEST_F(ChangedPasswordTest, FixedModeOneShowsTheRefusal) {
  ASSERT_NO_FATAL_FAILURE(SignInWithGameChosen());
  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kSpeedSet));
  ASSERT_TRUE(DrawerComesToShow(kSettingsPage, "confirm")) << "加速设置 should bring the drawer out on its page";
  // The clicks reach the drawer's UI thread in order, each after the layout the one before
  // changed; the pauses are a person's between clicks.
  for (const Point spot : {kModeHeader, kAutomaticOption, kModeOneOption}) {
    ASSERT_NO_FATAL_FAILURE(ClickOnDrawer(spot));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  ASSERT_NO_FATAL_FAILURE(ClickOnDrawer(kSettingsConfirm));
  EXPECT_TRUE(PollUntil([&] { return !Drawer(); })) << "确定 should slide the drawer in";

  ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kBeginSpeed));
  ASSERT_NO_FATAL_FAILURE(RestPointer());
  ASSERT_TRUE(PanelComesToShow(kFailurePage, "重新加速", {}))
      << "the run did not end on the failure page; dialed so far: " << ::testing::PrintToString(DialedModes());
  EXPECT_EQ(DialedModes(), (std::vector<int>{0, 0})) << "fixed 模式一: IKEv2, then once more after a full stop";
  EXPECT_EQ(StatusErrorCode(), "691");
  EXPECT_TRUE(PanelComesToShow(kFailurePage, "Status2", {{"Status2", Utf8(u8"加速失败，错误代码：691")}}));
  EXPECT_TRUE(PollUntil([&] { return OwnRoutes().empty() && !TunnelUp(); })) << "left: " << OwnRoutes();
}

}  // namespace
