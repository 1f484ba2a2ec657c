// The attempts' life beside a newer start: how long the engine keeps a stopped one in view.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "engine_state.h"

namespace engine_test {
namespace {

using AttemptsTest = EngineTest;

// The exit waits for every stopped attempt that a thread still holds (its dial routine
// hanging up), and the tests wait for the engine to be idle: a new start must not make the
// engine forget one.
TEST_F(AttemptsTest, AStoppedAttemptStillHangingUpStaysInViewAfterANewStart) {
  engine::EngineState& state = engine::State();
  engine::AttemptPtr hangingUp = state.BeginAttempt(0, 0);
  hangingUp->Stop();
  engine::AttemptPtr next = state.BeginAttempt(0, 0);
  EXPECT_TRUE(state.StoppedAttemptsRemain()) << "the exit would not wait for the hang-up";
  next.reset();
  EXPECT_FALSE(state.Idle()) << "the hanging-up attempt was forgotten";
  hangingUp.reset();
  EXPECT_FALSE(state.StoppedAttemptsRemain());
  EXPECT_TRUE(state.Idle());
}

}  // namespace
}  // namespace engine_test
