// The acceleration run against the engine library, with the scripted dialer playing the
// node: its outcomes, its fallback orders and how it ends.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "accel/acceleration_run.h"
#include "accel/stop_workers.h"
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

std::string Failure(const std::string& code) { return std::string(accel::kFailurePrefix) + code; }

bool HasRoute(const char* destination) {
  std::vector<platform::iphelper::ForwardRow> rows;
  platform::iphelper::HostIpHelper().GetForwardTable(rows);
  const std::uint32_t wanted = platform::iphelper::FromDotted(destination);
  for (const auto& row : rows) {
    if (row.destination == wanted) return true;
  }
  return false;
}

TEST_F(RunTest, ASuccessIsDialedAgainWithItsKindRoutedShownAndReported) {
  const struct {
    const char* name;
    // One below the number the engine logs: index 1 starts "2" and index 2 starts "3", while 3,
    // the automatic choice, begins with "1".
    int modeIndex;
    const char* game;
    // The kind chosen, which the label need not repeat: the second case chooses 1, but its game
    // has no routes, so the label reads 智能加速 while the report still says sm:=1.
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
    std::atomic<std::uint32_t> echoed{0};
    // Declared after the panel, so it is destroyed first and its destructor ends the measuring
    // while the panel still stands.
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
    // Set by hand because the record starts with 0: the check below would otherwise pass without
    // the run clearing anything.
    state_.speedSetOpened = 1;

    RunToItsEnd(context);

    // Pages are recorded by their PanelPage number. The accelerating page, 2, turns up only in the
    // last test, whose runs go through StartAccelerationRun.
    EXPECT_EQ(panel.Pages(), Entries{"3"});
    EXPECT_EQ(panel.Text(PanelLabel::Status), "正在选择加速节点.....");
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
    // The meter writes from its own thread, which may have shown nothing yet when the run has
    // ended, so this text is waited for. After one answered echo the loss is (0 * 100 + 0) / 1 = 0
    // percent.
    EXPECT_TRUE(engine_test::WaitUntil([&] { return panel.Text(PanelLabel::Live) == "延迟 9ms  丢包 0%"; }))
        << "the success page measures the node";
    EXPECT_EQ(echoed, platform::iphelper::FromDotted(kNodeA));
  }
  EXPECT_EQ(nodes_.TriedNodeNames(), Entries{"华东电信一区"}) << "each fresh start empties the names";
}

TEST_F(RunTest, FailedAttemptsFallBackInTheirOrderThenFail) {
  // The engine's numbers are one above the mode indices: 0, 0, 1, 2 become 1, 1, 2, 3, and the
  // whole order is gone through a second time, which makes eight starts.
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
    WriteScript(kNodeA, c.script);
    state_.modeIndex = c.modeIndex;

    RunToItsEnd(context);

    EXPECT_EQ(panel.Pages(), Entries{"4"});
    EXPECT_EQ(panel.Text(PanelLabel::Status2), c.text);
    EXPECT_EQ(StartedModes(), c.modes);
    EXPECT_EQ(service_.RequestCount(kReportPath), 0);
  }
}

TEST_F(RunTest, RoutesThatDoNotGoInFailTheRun) {
  WriteScript(kNodeA, testing_support::ConnectScript("ktun1", "198.19.9.2", 10, true));
  state_.modeIndex = 0;
  // The node connects and only the routes fail. The -1 returned here does not reach the user: the
  // failure page shows -101 instead.
  context_.engine.addRouting = [] { return -1; };
  RunToItsEnd(context_);
  EXPECT_EQ(panel_.Pages(), Entries{"4"});
  EXPECT_EQ(panel_.Text(PanelLabel::Status2), Failure("-101"));
  EXPECT_EQ(StartedModes(), (Entries{"1", "1"}));
  EXPECT_EQ(service_.RequestCount(kReportPath), 0);
}

TEST_F(RunTest, WithoutAGameOrANodeTheRunEndsWithoutDialing) {
  // One game has no node to offer, the other is not in the catalogue; each ends on the failure
  // page with its own text.
  const struct {
    const char* game;
    std::string_view text;
  } cases[] = {{"孤岛", accel::kNoNodeText}, {"不在库中", accel::kUnknownGameText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    RecordingPanel panel;
    accel::RunContext context = ContextFor(panel);
    state_.SetCurrentGame(c.game);
    RunToItsEnd(context);
    EXPECT_EQ(panel.Pages(), Entries{"4"});
    EXPECT_EQ(panel.Text(PanelLabel::Status2), c.text);
    EXPECT_TRUE(DialedEntries(kNodeA).empty());
    EXPECT_TRUE(DialedEntries(kNodeB).empty());
  }
}

// A stop asked for while the run looks the game's nodes up ends it without a dial; the names
// chosen since a fresh start are forgotten once they reach six.
TEST_F(RunTest, AStopDuringTheNodeChoiceDialsNothingAndSixTriedNamesStartOver) {
  const struct {
    int chosenBefore;
    int nodeSwitch;
    // Four names and this run's own make 5, which are kept; five and one reach six and are emptied
    // to 0; with nodeSwitch 0 the run is a fresh start, which drops the three before adding its
    // own, leaving 1.
    std::size_t namesAfter;
  } cases[] = {{4, 1, 5}, {5, 1, 0}, {3, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosenBefore);
    nodes_.ClearTriedNodeNames();
    for (int i = 0; i < c.chosenBefore; ++i) {
      bool probed = i > 0;
      ASSERT_TRUE(nodes_.ChooseNodeForRun(true, "1,2", "349", probed));
    }
    RecordingPanel panel;
    accel::RunContext context = ContextFor(panel);
    state_.nodeSwitch = c.nodeSwitch;
    // Stops the run from inside its own node lookup, which places the stop after the run has begun
    // and before it could dial. Without a number the request goes to the latest run, the one
    // looking up.
    duringLookup_ = [this] { state_.runs.RequestStop(); };
    RunToItsEnd(context);
    duringLookup_ = nullptr;
    EXPECT_EQ(nodes_.TriedNodeNames().size(), c.namesAfter);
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
  context_.engine.stopAcceleration = CountedStop;
  stops = 0;
  // RunToItsEnd returns only when the run is over, so it needs a thread of its own for this one to
  // ask for the stop meanwhile.
  std::thread run([this] { RunToItsEnd(context_); });
  // An active connection shows that the run is past its node choice and has dialed; a stop asked
  // for earlier would test the case above instead.
  EXPECT_TRUE(engine_test::WaitUntil([] { return !platform::ras::ActiveConnections().empty(); }));
  EXPECT_EQ(stops, 0);
  state_.runs.RequestStop();
  run.join();
  EXPECT_TRUE(panel_.Pages().empty());
  EXPECT_EQ(panel_.Text(PanelLabel::Status2), "游戏加速 未开启登录");
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(engine_test::WaitUntil([] { return platform::ras::ActiveConnections().empty(); }))
      << "the engine hung the connection up";
}

// 一键加速 pressed while an earlier run still waits for the node directory (a service that
// does not answer yet), after a 确定 of that run or without one: only the new run dials, shows
// its outcome and reports, once; the earlier one, asked to end, never comes back when the
// directory answers.
TEST_F(RunTest, ARunStartedWhileAnEarlierOneFetchesItsNodesIsTheOnlyOneToDial) {
  const struct {
    const char* name;
    const char* script;
    bool confirmedStopFirst;
    Entries modes;  // of the engine's start calls
    const char* outcome;  // the new run's last page; all before it are the accelerating page
    int reports;
  } cases[] = {
      {"connecting node, a new start", "connect", false, {"1", "1"}, "3", 1},
      {"connecting node, 确定 then a new start", "connect", true, {"1", "1"}, "3", 1},
      {"silent node, a new start", "state 0 10\nsilence\n", false, {"1"}, "4", 0},
      {"silent node, 确定 then a new start", "state 0 10\nsilence\n", true, {"1"}, "4", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    // "connect" in the table is no dialer script, only a mark for the one ConnectScript builds
    // here.
    const std::string script = std::string(c.script) == "connect"
                                   ? testing_support::ConnectScript("ktun1", "198.19.9.2", 10, true)
                                   : std::string(c.script);
    WriteScript(kNodeA, script);
    state_.modeIndex = 0;
    // The connecting cases each leave a report behind, so a case counts only what is added after
    // this point.
    const int reportsBefore = service_.RequestCount(kReportPath);

    // The directory holds the first lookup until it is let go.
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool letGo = false;
    // Holds the first lookup only: held stays true, so the later run's lookup returns at once.
    // Waiting releases the lock, which lets the test thread see held and set letGo.
    duringLookup_ = [&] {
      std::unique_lock guard(lock);
      if (held) return;
      held = true;
      changed.notify_all();
      changed.wait(guard, [&] { return letGo; });
    };
    const auto directoryAnswers = [&] {
      std::lock_guard guard(lock);
      letGo = true;
      changed.notify_all();
    };

    RecordingPanel earlierPanel;
    RecordingPanel stopPanel;
    RecordingPanel laterPanel;
    const pages::RunNumber earlier = accel::StartAccelerationRun(ContextFor(earlierPanel));
    {
      // The guard must be gone before directoryAnswers runs: that locks the same mutex on this
      // thread, and a std::mutex cannot be locked twice by one thread.
      std::unique_lock guard(lock);
      EXPECT_TRUE(changed.wait_for(guard, std::chrono::seconds(30), [&] { return held; }));
    }
    if (c.confirmedStopFirst) {
      accel::StartConfirmedStop(stopPanel, state_, kGames, CountedStop);
      // Waits for the stopping page and then the ready page, so that the countdown is over before
      // the new run begins. A run begun sooner would own the panel, and the countdown would return
      // without selecting page 0.
      EXPECT_TRUE(engine_test::WaitUntil([&] { return stopPanel.Pages() == Entries{"6", "0"}; }))
          << testing::PrintToString(stopPanel.Events());
    }
    const pages::RunNumber later = accel::StartAccelerationRun(ContextFor(laterPanel));
    // Has to come before the wait below: the later run gets its turn only once the earlier one has
    // ended, and that one is still held in its lookup.
    directoryAnswers();
    EXPECT_TRUE(state_.runs.AwaitEnd(later, std::chrono::seconds(60))) << "the runs never ended";
    // The hook refers to this turn's lock, flags and condition variable, so it is removed before
    // they go out of scope.
    duringLookup_ = nullptr;

    // Holds without a 确定 too, since beginning a run asks every earlier one to end.
    EXPECT_TRUE(state_.runs.StopRequested(earlier));
    EXPECT_EQ(earlierPanel.Pages(), Entries{"2"}) << testing::PrintToString(earlierPanel.Events());
    Entries pages = laterPanel.Pages();
    // Must stop the test when it fails: back and pop_back on an empty vector are undefined.
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back(), c.outcome) << testing::PrintToString(laterPanel.Events());
    pages.pop_back();
    EXPECT_TRUE(std::all_of(pages.begin(), pages.end(), [](const std::string& page) { return page == "2"; }))
        << testing::PrintToString(laterPanel.Events());
    EXPECT_EQ(StartedModes(), c.modes);
    EXPECT_EQ(service_.RequestCount(kReportPath) - reportsBefore, c.reports);
  }
}

}  // namespace
}  // namespace accel_test
