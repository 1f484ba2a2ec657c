// The record of the user's choices: its starting values and the bounded game name.
#include "accel/client_state.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ClientStateTest, StartsWithAutomaticModeGameAccelerationAndNothingRequested) {
  pages::ClientState state;
  EXPECT_EQ(state.modeIndex, 3);
  EXPECT_EQ(state.accelKind, 1);
  EXPECT_EQ(state.loginService, 0);
  EXPECT_EQ(state.nodeSwitch, 0);
  EXPECT_EQ(state.stopRequested, 0);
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
  state.stopRequested = 1;
  state.SetCurrentGame("Twitch");
  state.Reset();
  EXPECT_EQ(state.modeIndex, 3);
  EXPECT_EQ(state.accelKind, 1);
  EXPECT_EQ(state.stopRequested, 0);
  EXPECT_EQ(state.CurrentGame(), "");
}

}  // namespace
