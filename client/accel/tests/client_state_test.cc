// The record of the user's choices: its starting values, the bounded game name and the runs' turns and stops.
#include "accel/client_state.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(ClientStateTest, StartsWithAutomaticModeGameAccelerationAndNothingRequested) {
  pages::ClientState state;
  EXPECT_EQ(state.modeIndex, 3);
  EXPECT_EQ(state.accelKind, 1);
  EXPECT_EQ(state.loginService, 0);
  EXPECT_EQ(state.nodeSwitch, 0);
  EXPECT_EQ(state.runs.Latest(), 0u);
  EXPECT_EQ(state.speedSetOpened, 0);
  EXPECT_EQ(state.gameChanged, 0);
  EXPECT_EQ(state.CurrentGame(), "");
}

TEST(ClientStateTest, GameNameIsCutToItsFieldWithoutSplittingACharacter) {
  const std::string chinese = "英雄联盟";  // two bytes a character
  struct Case {
    const char* what;
    std::string name;
    std::string kept;
  };
  const Case cases[] = {
      {"short name", "Twitch", "Twitch"},
      {"exactly the field", std::string(99, 'a'), std::string(99, 'a')},
      {"one byte over", std::string(100, 'a'), std::string(99, 'a')},
      {"a character across the end", std::string(98, 'a') + chinese, std::string(98, 'a')},
      {"a character ending at the end", std::string(97, 'a') + chinese, std::string(97, 'a') + chinese.substr(0, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pages::ClientState state;
    state.SetCurrentGame(c.name);
    EXPECT_EQ(state.CurrentGame(), c.kept);
  }
}

TEST(ClientStateTest, ResetReturnsToTheStartingValues) {
  pages::ClientState& state = pages::TheClientState();
  state.modeIndex = 1;
  state.accelKind = 0;
  state.SetCurrentGame("Twitch");
  const pages::RunNumber run = state.runs.Begin();
  state.Reset();
  EXPECT_EQ(state.modeIndex, 3);
  EXPECT_EQ(state.accelKind, 1);
  EXPECT_EQ(state.CurrentGame(), "");
  EXPECT_EQ(state.runs.Latest(), run) << "a run still going keeps its number";
  EXPECT_FALSE(state.runs.StopRequested(run));
  state.runs.End(run);
}

// What each run was asked after a sequence of starts and stops: a start asks every earlier
// run to end and nothing later takes a stop back; a stop meant for a run leaves later ones.
TEST(AccelerationRunsTest, AStopHoldsForItsRunAndEveryEarlierOneWhateverStartsLater) {
  enum Step { kBegin, kStopLatest, kStopFirst };
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<bool> stopped;  // of runs 1, 2, ...
  } cases[] = {
      {"one run, never stopped", {kBegin}, {false}},
      {"a start ends the run before it", {kBegin, kBegin}, {true, false}},
      {"a stop, then a start: the stop stays", {kBegin, kStopLatest, kBegin}, {true, false}},
      {"a stop after the second start ends both", {kBegin, kBegin, kStopLatest}, {true, true}},
      {"a late stop for the first run leaves the second", {kBegin, kBegin, kStopFirst}, {true, false}},
      {"a stop before any run is for none", {kStopLatest, kBegin}, {false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pages::AccelerationRuns runs;
    for (Step step : c.steps) {
      if (step == kBegin) runs.Begin();
      if (step == kStopLatest) runs.RequestStop();
      if (step == kStopFirst) runs.RequestStop(1);
    }
    std::vector<bool> stopped;
    for (pages::RunNumber run = 1; run <= runs.Latest(); ++run) stopped.push_back(runs.StopRequested(run));
    EXPECT_EQ(stopped, c.stopped);
  }
}

// Three runs begun at once take their turns one after the other, each only once the one
// before it has ended.
TEST(AccelerationRunsTest, EachRunsTurnComesWhenTheRunBeforeItHasEnded) {
  pages::AccelerationRuns runs;
  std::mutex lock;
  std::vector<std::string> order;
  std::vector<pages::RunNumber> numbers;
  for (int i = 0; i < 3; ++i) numbers.push_back(runs.Begin());
  std::vector<std::thread> threads;
  // Started last to first, so that only the turns can put them in order.
  for (auto number = numbers.rbegin(); number != numbers.rend(); ++number) {
    threads.emplace_back([&, run = *number] {
      runs.AwaitTurn(run);
      {
        std::lock_guard guard(lock);
        order.push_back(std::to_string(run) + " starts");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      {
        std::lock_guard guard(lock);
        order.push_back(std::to_string(run) + " ends");
      }
      runs.End(run);
    });
  }
  EXPECT_TRUE(runs.AwaitEnd(3, std::chrono::seconds(30)));
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(order, (std::vector<std::string>{"1 starts", "1 ends", "2 starts", "2 ends", "3 starts", "3 ends"}));
  EXPECT_FALSE(runs.AwaitEnd(4, std::chrono::milliseconds(10))) << "a run not yet ended";
}

}  // namespace
