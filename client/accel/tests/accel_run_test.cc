// The acceleration run against the engine library, with the scripted dialer playing the
// node: its outcomes, its fallback orders and how it ends.
#include <atomic>
#include <thread>

#include "accel/acceleration_run.h"
#include "engine/dialnet.h"
#include "platform/iphelper.h"
#include "platform/ras.h"
#include "run_fixture.h"
#include "testing/scripted_dialer.h"

namespace accel_test {
namespace {

using accel::PanelLabel;
using engine_test::Status;
using engine_test::WriteScript;
using Entries = std::vector<std::string>;

constexpr const char* kReportPath = "/member/soft_submit.php";

// The failure page's whole text: the prefix, then either an error number such as 691 or words such
// as "连接超时".
std::string Failure(const std::string& code) { return std::string(accel::kFailurePrefix) + code; }

// Compares destinations only, not mask, gateway or interface, so a route through another adapter
// would count too. Rows left empty give false.
bool HasRoute(const char* destination) {
  std::vector<platform::iphelper::ForwardRow> rows;
  platform::iphelper::HostIpHelper().GetForwardTable(rows);
  const std::uint32_t wanted = platform::iphelper::FromDotted(destination);
  for (const auto& row : rows) {
    if (row.destination == wanted) return true;
  }
  return false;
}

// Each case expects two starts of the same mode, because a dial that succeeds is dialed again. The
// engine logs a mode one higher than its index: index 1 reads "2" and is reported as l2tp. Index 3
// is the automatic choice, which begins with mode "1".
TEST_F(RunTest, ASuccessIsDialedAgainWithItsKindRoutedShownAndReported) {
  const struct {
    const char* name;
    int modeIndex;
    const char* game;
    int accelKind;
    int loginService;
    Entries modes;  // of the engine's start calls, as it logs them
    const char* label;
    const char* success;
    const char* report;
  } cases[] = {
      {"automatic, IKEv2 at once", 3, "星环远征", 1, 1, {"1", "1"}, "游戏加速 开启登录",
       "华东电信一区  NoPing  模式一",
       "/member/soft_submit.php?u=demo%40kestro.example&ip=198.18.64.1&r=local&gid=1001&zid=zid&sm:=1&lm:=ipsec&ls=1"},
      {"mode two, a game without routes", 1, "灯塔小镇", 1, 0, {"2", "2"}, "智能加速 未开启登录",
       "华东电信一区  NoPing  模式二",
       "/member/soft_submit.php?u=demo%40kestro.example&ip=198.18.64.1&r=local&gid=1004&zid=zid&sm:=1&lm:=l2tp&ls=0"},
      {"mode three, smart only", 2, "星环远征", 0, 0, {"3", "3"}, "智能加速 未开启登录",
       "华东电信一区  NoPing  模式三",
       "/member/soft_submit.php?u=demo%40kestro.example&ip=198.18.64.1&r=local&gid=1001&zid=zid&sm:=0&lm:=pptp&ls=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPanel panel;
    // Atomic because the meter's worker thread writes it while the test's thread reads it.
    std::atomic<std::uint32_t> echoed{0};
    accel::LiveMeter meter([&](std::uint32_t address, std::string_view, std::uint32_t) {
      echoed = address;
      return platform::icmp::EchoReply{platform::icmp::kSuccess, 9, {}};
    });
    StartOver();
    accel::RunContext context = ContextFor(panel);
    context.liveMeter = &meter;
    WriteScript(kNodeA, testing_support::ConnectScript("ktun1", "198.19.9.2", 10, true));
    state_.modeIndex = c.modeIndex;
    state_.SetCurrentGame(c.game);
    state_.accelKind = c.accelKind;
    state_.loginService = c.loginService;
    // Set beforehand so that the zero expected below can only come from the run.
    state_.speedSetOpened = 1;

    accel::AccelerationRun(context);

    // 3 is PanelPage::Success. The whole list is compared, so a detour over another page fails the
    // case as well.
    EXPECT_EQ(panel.Pages(), Entries{"3"});
    EXPECT_EQ(panel.Text(PanelLabel::Status), "正在选择加速节点.....");
    // Status2 belongs to the failure page, yet a successful run leaves the kind label there. The
    // label can differ from the report: the game without routes has accelKind 1 and is reported
    // with sm:=1, but is labelled as smart acceleration.
    EXPECT_EQ(panel.Text(PanelLabel::Status2), c.label) << testing::PrintToString(panel.Events());
    EXPECT_EQ(panel.Text(PanelLabel::Status1), c.success);
    EXPECT_EQ(StartedModes(), c.modes);
    EXPECT_EQ(DialedEntries(kNodeA).size(), 2u);
    EXPECT_EQ(state_.speedSetOpened, 0) << "cleared after the first dial";
    EXPECT_EQ(Status("speedsuccess"), "0") << "consumed before the routes";
    EXPECT_EQ(service_.LastTarget(kReportPath), c.report);
    EXPECT_EQ(service_.LastAgent(kReportPath), "CommitData");
    if (c.accelKind == 1 && std::string(c.game) == "星环远征") {
      EXPECT_TRUE(HasRoute("198.18.10.0")) << "the game's own range goes through the tunnel";
    }
    // The figure comes from the meter's own thread, perhaps after the run has returned, so it is
    // waited for. With every echo answered in 9 ms the loss is 0%, however many echoes have gone
    // out by then.
    EXPECT_TRUE(engine_test::WaitUntil([&] { return panel.Text(PanelLabel::Live) == "延迟 9ms  丢包 0%"; }))
        << "the success page measures the node";
    EXPECT_EQ(echoed, platform::iphelper::FromDotted(kNodeA));
  }
  EXPECT_EQ(nodes_.TriedNodeNames(), Entries{"华东电信一区"}) << "each fresh start empties the names";
}

TEST_F(RunTest, FailedAttemptsFallBackInTheirOrderThenFail) {
  // Modes 0, 0, 1, 2 are logged as 1, 1, 2, 3, and the automatic choice walks that order twice:
  // eight starts before it gives up.
  const Entries automaticTwice{"1", "1", "2", "3", "1", "1", "2", "3"};
  const struct {
    const char* name;
    int modeIndex;
    const char* script;
    Entries modes;
    std::string text;
  } cases[] = {
      {"automatic: 0, 0, 1, 2 twice", 3, "error 691 10\n", automaticTwice, Failure("691")},
      {"mode two: twice", 1, "state 0 10\nerror 691 10\n", {"2", "2"}, Failure("691")},
      {"mode three: twice", 2, "error 800 10\n", {"3", "3"}, Failure("800")},
      // The node never answers: the run's own 10 000 ms end it, without a second try.
      {"mode one times out", 0, "state 0 10\nsilence\n", {"1"}, Failure("连接超时")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPanel panel;
    StartOver();
    accel::RunContext context = ContextFor(panel);
    // The script serves every dial of the case, so all attempts fail alike and the number of
    // starts shows where the run gives up.
    WriteScript(kNodeA, c.script);
    state_.modeIndex = c.modeIndex;

    accel::AccelerationRun(context);

    // 4 is PanelPage::Failure, selected once however many attempts failed before it.
    EXPECT_EQ(panel.Pages(), Entries{"4"});
    EXPECT_EQ(panel.Text(PanelLabel::Status2), c.text);
    EXPECT_EQ(StartedModes(), c.modes);
    EXPECT_EQ(service_.RequestCount(kReportPath), 0);
  }
}

TEST_F(RunTest, RoutesThatDoNotGoInFailTheRun) {
  WriteScript(kNodeA, testing_support::ConnectScript("ktun1", "198.19.9.2", 10, true));
  state_.modeIndex = 0;
  // The dial itself succeeds here and only the routing step fails. The panel is expected to show
  // -101, not the -1 returned here.
  context_.engine.addRouting = [] { return -1; };
  accel::AccelerationRun(context_);
  EXPECT_EQ(panel_.Pages(), Entries{"4"});
  EXPECT_EQ(panel_.Text(PanelLabel::Status2), Failure("-101"));
  EXPECT_EQ(StartedModes(), (Entries{"1", "1"}));
  EXPECT_EQ(service_.RequestCount(kReportPath), 0);
}

TEST_F(RunTest, WithoutAGameOrANodeTheRunEndsWithoutDialing) {
  const struct {
    const char* game;
    std::string_view text;
  } cases[] = {{"孤岛", accel::kNoNodeText}, {"不在库中", accel::kUnknownGameText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    RecordingPanel panel;
    accel::RunContext context = ContextFor(panel);
    state_.SetCurrentGame(c.game);
    accel::AccelerationRun(context);
    EXPECT_EQ(panel.Pages(), Entries{"4"});
    EXPECT_EQ(panel.Text(PanelLabel::Status2), c.text);
    EXPECT_TRUE(DialedEntries(kNodeA).empty());
    EXPECT_TRUE(DialedEntries(kNodeB).empty());
  }
}

// A stop asked for while the run chooses its node ends it without a dial; the names chosen
// since a fresh start are forgotten once they reach six.
TEST_F(RunTest, AStopDuringTheNodeChoiceDialsNothingAndSixTriedNamesStartOver) {
  // With nodeSwitch 1 the run adds its name to the earlier ones: 4 become 5, while 5 become 6 and
  // are emptied to 0. With nodeSwitch 0 it starts afresh, so the 3 earlier names go and only its
  // own remains.
  const struct {
    int chosenBefore;
    int nodeSwitch;
    std::size_t namesAfter;
  } cases[] = {{4, 1, 5}, {5, 1, 0}, {3, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosenBefore);
    // The cases share nodes_, so names left by the one before would shift the counts.
    nodes_.ClearTriedNodeNames();
    for (int i = 0; i < c.chosenBefore; ++i) {
      bool probed = i > 0;
      ASSERT_TRUE(nodes_.ChooseNodeForRun(true, "1,2", "349", probed));
    }
    RecordingPanel panel;
    accel::RunContext context = ContextFor(panel);
    state_.nodeSwitch = c.nodeSwitch;
    // Raised before the run begins, yet the changed name counts show that the node is still chosen
    // before the stop is obeyed.
    state_.stopRequested = 1;
    accel::AccelerationRun(context);
    EXPECT_EQ(nodes_.TriedNodeNames().size(), c.namesAfter);
    // A stopped run selects no page itself; the stop workers and panel controls do that.
    EXPECT_TRUE(panel.Pages().empty());
    EXPECT_TRUE(DialedEntries(kNodeA).empty());
    EXPECT_TRUE(DialedEntries(kNodeB).empty());
  }
}


// The node never answers, so the dial stays up until the engine is stopped: the connection's
// end shows the run's stop took effect.
TEST_F(RunTest, AStopWhileWatchingEndsTheRunSilently) {
  WriteScript(kNodeA, "state 0 10\nsilence\n");
  state_.modeIndex = 0;
  // Counts the calls, and must also reach the real engine, or the connection awaited at the end
  // would never close.
  context_.engine.stopAcceleration = CountedStop;
  stops = 0;
  // The run blocks until it ends, so it needs its own thread for this one to raise the stop.
  std::thread run([this] { accel::AccelerationRun(context_); });
  // Waiting for the connection puts the stop in the watching phase, not in the node choice. This
  // must stay an EXPECT: an ASSERT would return past the join, and destroying a joinable
  // std::thread terminates the process.
  EXPECT_TRUE(engine_test::WaitUntil([] { return !platform::ras::ActiveConnections().empty(); }));
  EXPECT_EQ(stops, 0);
  state_.stopRequested = 1;
  // Returns only once the run has obeyed the stop, so the checks below see its final state.
  run.join();
  EXPECT_TRUE(panel_.Pages().empty());
  // Still the kind label, so the stop was not shown as a failed attempt.
  EXPECT_EQ(panel_.Text(PanelLabel::Status2), "游戏加速 未开启登录");
  EXPECT_EQ(stops, 1);
  // The engine's stop returns before its teardown is done, so the hang-up has to be waited for.
  EXPECT_TRUE(engine_test::WaitUntil([] { return platform::ras::ActiveConnections().empty(); }))
      << "the engine hung the connection up";
}

}  // namespace
}  // namespace accel_test
