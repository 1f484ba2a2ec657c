// The stop workers and the game images they put back.
#include <filesystem>
#include <fstream>

#include "accel/stop_workers.h"
#include "platform/fs.h"
#include "run_fixture.h"

namespace accel_test {
namespace {

using Events = std::vector<std::string>;

const Events kCountdown{"stoping=正在停止加速 3 ....", "page 6", "stoping=正在停止加速 2 ....",
                        "stoping=正在停止加速 1 ....", "page 0"};

using StopWorkersTest = RunTest;

TEST_F(StopWorkersTest, TheCountdownWalksBackToTheReadyPageAndAsksTheRunToEnd) {
  accel::CountdownWorker(panel_, state_);
  EXPECT_EQ(panel_.Events(), kCountdown);
  EXPECT_EQ(state_.stopRequested, 1);
}

TEST_F(StopWorkersTest, AConfirmedStopPutsTheImagesBackAndStopsTheEngineTwice) {
  state_.SetCurrentGame("孤岛");  // no logo file
  accel::ConfirmedStopWorker(panel_, state_, kGames);
  Events expected{"gameico file='TaskSkin\\gameico.png'", "gameico3 file='TaskSkin\\gameico.png'",
                  "setgame file='TaskSkin\\onekeyacc_gmico_bg.png'"};
  expected.insert(expected.end(), kCountdown.begin(), kCountdown.end());
  EXPECT_EQ(panel_.Events(), expected);
}

TEST_F(StopWorkersTest, TheFailurePagesRetryStopsAndReturnsToTheReadyPage) {
  accel::RetryFromFailurePage(panel_, state_, kGames);
  EXPECT_EQ(state_.stopRequested, 1);
  EXPECT_EQ(panel_.Pages(), Events{"0"});
}

TEST(GameLogo, TheGamesLogoWhenItCanBeReadOtherwiseTheDefault) {
  const std::filesystem::path folder = engine_test::Installed().installDir / "Skin" / "TaskSkin" / "gamelogo";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "game_starring.png") << "png";
  const std::string logo = "file='" + platform::fs::InstallDirectory() + "Skin\\TaskSkin\\gamelogo\\game_starring.png'";
  const catalogue::GameCatalogue games = {
      {"星环远征", "", "1", "h", "", "starring", "1001"},
      {"灯塔小镇", "", "1", "q", "", "lighthouse", "1004"},
  };
  const struct {
    const char* game;
    std::string image;
  } cases[] = {{"星环远征", logo}, {"灯塔小镇", "file='TaskSkin\\gameico.png'"}, {"未知", "file='TaskSkin\\gameico.png'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    EXPECT_EQ(accel::GameLogoImage(games, c.game), c.image);
  }
  std::filesystem::remove_all(engine_test::Installed().installDir / "Skin");
}

}  // namespace
}  // namespace accel_test
