// The stop workers and the game images they put back.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "accel/game_logo.h"
#include "accel/stop_workers.h"
#include "engine/dialnet.h"
#include "platform/fs.h"
#include "platform/ras.h"
#include "run_fixture.h"
#include "testing/scripted_dialer.h"

namespace accel_test {
namespace {

using Events = std::vector<std::string>;

// The first text comes before page 6, so the page opens with its count already in place. Tests
// compare the list as a whole: a missing, extra or swapped event fails them.
const Events kCountdown{"stoping=正在停止加速 3 ....", "page 6", "stoping=正在停止加速 2 ....",
                        "stoping=正在停止加速 1 ....", "page 0"};


class StopWorkersTest : public RunTest {
 protected:
  // A connection that stays up until something hangs it up: what a stop has to end.
  void HoldAConnection() {
    // The script has to be in place before the dial that is to follow it.
    engine_test::WriteScript(kNodeA, "state 0 10\nsilence\n");
    SmartAcceleration(kNodeA, kAccount, "demo1234", 0, 0, "");
    ASSERT_TRUE(engine_test::WaitUntil([] { return !platform::ras::ActiveConnections().empty(); }));
    // The counter is a global that outlives a test, so it is cleared here, once the connection is
    // up. The fixture's own clean-up calls StopAcceleration directly and does not add to it.
    stops = 0;
  }
  // Polls, since a connection may take a moment to go after the stop call has returned.
  static bool ConnectionsEnd() {
    return engine_test::WaitUntil([] { return platform::ras::ActiveConnections().empty(); });
  }
};

TEST_F(StopWorkersTest, TheCountdownWalksBackToTheReadyPageAndAsksTheRunToEnd) {
  const pages::RunNumber run = state_.runs.Begin();
  accel::CountdownWorker(panel_, state_, run);
  EXPECT_EQ(panel_.Events(), kCountdown);
  EXPECT_TRUE(state_.runs.StopRequested(run));
}

// 一键加速 pressed again while the countdown of a stop runs (the tiles stay reachable): the
// new run owns the panel, so the countdown neither returns it to the ready page nor ends the
// new run.
TEST_F(StopWorkersTest, ACountdownLeavesTheRunBegunWhileItCounted) {
  const pages::RunNumber stopped = state_.runs.RequestStop();
  std::thread countdown([this, stopped] { accel::CountdownWorker(panel_, state_, stopped); });
  EXPECT_TRUE(engine_test::WaitUntil([this] { return !panel_.Pages().empty(); })) << "the countdown never began";
  const pages::RunNumber started = state_.runs.Begin();
  countdown.join();
  const Events events = panel_.Events();
  EXPECT_TRUE(events.size() < kCountdown.size() && std::equal(events.begin(), events.end(), kCountdown.begin()))
      << testing::PrintToString(events);
  EXPECT_FALSE(state_.runs.StopRequested(started));
  state_.runs.End(started);
}

TEST_F(StopWorkersTest, AConfirmedStopPutsTheImagesBackAndStopsTheEngineTwice) {
  HoldAConnection();
  state_.SetCurrentGame("孤岛");  // no logo file
  accel::ConfirmedStopWorker(panel_, state_, state_.runs.RequestStop(), kGames, CountedStop);
  Events expected;
  for (const char* logo : {"gameico", "gameico1", "gameico2", "gameico3", "gameico5"}) {
    expected.push_back(std::string(logo) + " file='TaskSkin\\gameico.png'");
  }
  expected.push_back("setgame file='TaskSkin\\onekeyacc_gmico_bg.png'");
  expected.insert(expected.end(), kCountdown.begin(), kCountdown.end());
  EXPECT_EQ(panel_.Events(), expected);
  EXPECT_EQ(stops, 2);
  EXPECT_TRUE(ConnectionsEnd()) << "the engine hung the connection up";
}

// 确定 while the run is still being set up, against a node that would connect: the run dials
// nothing more and never shows or reports a success; the countdown ends on the ready page
// with no connection left.
TEST_F(StopWorkersTest, AConfirmedStopDuringTheRunEndsItWithoutASuccess) {
  engine_test::WriteScript(kNodeA, testing_support::ConnectScript("ktun1", "198.19.9.2", 10, true));
  state_.modeIndex = 3;
  state_.speedSetOpened = 1;
  RecordingPanel runPanel;
  accel::RunContext context = ContextFor(runPanel);
  const pages::RunNumber number = state_.runs.Begin();
  std::thread run([&context, number] { accel::AccelerationRun(context, number); });
  ASSERT_TRUE(engine_test::WaitUntil([] { return !StartedModes().empty(); })) << "the run never dialed";

  accel::ConfirmedStopWorker(panel_, state_, state_.runs.RequestStop(), kGames, CountedStop);
  run.join();
  EXPECT_EQ(panel_.Pages(), (Events{"6", "0"}));
  EXPECT_EQ(runPanel.Pages(), Events{}) << testing::PrintToString(runPanel.Events());
  EXPECT_EQ(StartedModes(), Events{"1"}) << "the dial under way when the stop came, and no other";
  EXPECT_EQ(service_.LastTarget("/member/soft_submit.php"), "") << "nothing reported";
  EXPECT_TRUE(ConnectionsEnd()) << "the engine hung the connection up";
}

TEST_F(StopWorkersTest, TheFailurePagesRetryStopsAndReturnsToTheReadyPage) {
  HoldAConnection();
  const pages::RunNumber failed = state_.runs.Begin();
  state_.runs.End(failed);
  accel::RetryFromFailurePage(panel_, state_, kGames, CountedStop);
  EXPECT_TRUE(state_.runs.StopRequested(failed));
  EXPECT_EQ(panel_.Pages(), Events{"0"});
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(ConnectionsEnd()) << "the engine hung the connection up";
}

TEST_F(StopWorkersTest, TheSuccessPagesStopCountsDownWhileTheEngineHangsUp) {
  HoldAConnection();
  const pages::RunNumber connected = state_.runs.Begin();
  state_.runs.End(connected);
  accel::StopFromSuccessPage(panel_, state_, kGames, CountedStop);
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(ConnectionsEnd()) << "the engine hung the connection up";
  EXPECT_TRUE(engine_test::WaitUntil([this] { return panel_.Pages() == Events{"6", "0"}; }))
      << testing::PrintToString(panel_.Events());
  EXPECT_TRUE(state_.runs.StopRequested(connected));
}

// 退出 and 切换用户 while the run dials, against the engine: a node that never answers (the
// automatic mode would go on to the next modes) and one still connecting. When the stop
// returns the run is ending; it dials no more, shows and reports nothing, and no connection
// is left.
TEST_F(StopWorkersTest, TheSessionsEndEndsTheRunAndItsConnection) {
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"silent node", "state 0 10\nsilence\n"},
      {"connecting node", testing_support::ConnectScript("ktun1", "198.19.9.2", 400, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    engine_test::WriteScript(kNodeA, c.script);
    state_.modeIndex = 3;
    RecordingPanel runPanel;
    accel::RunContext context = ContextFor(runPanel);
    context.engine.stopAcceleration = CountedStop;
    const pages::RunNumber run = state_.runs.Begin();
    std::thread thread([&context, run] { accel::AccelerationRun(context, run); });
    EXPECT_TRUE(engine_test::WaitUntil([] { return !platform::ras::ActiveConnections().empty(); }))
        << "the run never dialed";
    stops = 0;

    accel::StopForSessionEnd(state_, CountedStop);
    EXPECT_TRUE(state_.runs.AwaitEnd(run, std::chrono::seconds(30))) << "the run goes on";
    thread.join();
    EXPECT_EQ(StartedModes(), Events{"1"});
    EXPECT_EQ(runPanel.Pages(), Events{});
    EXPECT_EQ(stops, 3) << "twice by the stop, once by the run as it ended";
    EXPECT_EQ(service_.RequestCount("/member/soft_submit.php"), 0);
    EXPECT_TRUE(ConnectionsEnd()) << "a connection stayed up";
  }
}

// A plain TEST, not one of the fixture's: it needs files but no connection, so it also runs where
// the network cannot be isolated.
TEST(GameLogo, TheGamesLogoWhenItCanBeReadOtherwiseTheDefault) {
  const std::filesystem::path folder = engine_test::Installed().installDir / "Skin" / "TaskSkin" / "gamelogo";
  std::filesystem::create_directories(folder);
  // The content is no real picture; it is enough that the file can be read.
  std::ofstream(folder / "game_starring.png") << "png";
  const std::string logo = "file='" + platform::fs::InstallDirectory() + "Skin\\TaskSkin\\gamelogo\\game_starring.png'";
  std::ofstream(folder / "game_6373.png") << "png";
  const std::string download = "file='" + platform::fs::InstallDirectory() + "Skin\\TaskSkin\\gamelogo\\game_6373.png'";
  // Ids from the service that would leave the folder or end the image string's quotes.
  std::ofstream(folder.parent_path() / "game_.png") << "png";
  const catalogue::GameCatalogue games = {
      {"星环远征", "", "1", "h", "", "starring", "1001"},
      {"灯塔小镇", "", "1", "q", "", "lighthouse", "1004"},
      {"更新/下载", "", "1", "q", "", "6373", "6373"},
      {"越界", "", "1", "q", "", "..\\game_", "1005"},
      {"引号", "", "1", "q", "", "starring' dest='0,0,1,1", "1007"},
  };
  // The default is expected for a game whose picture was not created, for a name the catalogue
  // lacks and for the two unusable ids. The download tile goes through its differently written
  // catalogue name to the picture of id 6373.
  const struct {
    const char* game;
    std::string image;
  } cases[] = {{"星环远征", logo},
               {"灯塔小镇", "file='TaskSkin\\gameico.png'"},
               {"未知", "file='TaskSkin\\gameico.png'"},
               {"下载更新", download},
               {"越界", "file='TaskSkin\\gameico.png'"},
               {"引号", "file='TaskSkin\\gameico.png'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    EXPECT_EQ(accel::PanelGameLogo(games, c.game).image, c.image);
  }
  // Takes the pictures away again, so that other tests find the installation without logos.
  std::filesystem::remove_all(engine_test::Installed().installDir / "Skin");
}

}  // namespace
}  // namespace accel_test
