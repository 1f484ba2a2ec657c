// The attempts' life beside a newer start: what a replaced attempt may still write, and how
// long the engine keeps a stopped one in view.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "common/status_keys.h"
#include "engine_fixture.h"
#include "engine_state.h"
#include "platform/profile.h"
#include "testing/held_folder_lock.h"

namespace engine_test {
namespace {

namespace status = common::status;

using AttemptsTest = EngineTest;

// A stopped attempt's dial routine writes its end flag while a new start's attempt begins:
// had the old write been decided before the start and landed after it, the client would
// read the new attempt as ended.
TEST_F(AttemptsTest, AWriteDecidedBeforeANewStartNeverLandsAfterIt) {
  const std::string settings = (Installed().installDir / "user.ini").string();
  ASSERT_TRUE(platform::profile::WriteString(settings, status::kSection, status::kEndFlag, "0"));
  engine::AttemptPtr stopped = engine::State().BeginAttempt(1, 1);
  stopped->Stop();

  testing_support::HeldFolderLock lock(Installed().installDir.string());
  ASSERT_TRUE(lock.held());
  std::thread routine([&] { stopped->WriteStatus(status::kEndFlag, "1"); });
  // The write found its attempt current and now waits for the file.
  const bool waiting = WaitUntil([&] { return lock.Awaited(); });
  engine::AttemptPtr next = engine::State().BeginAttempt(1, 1);
  lock.Release();
  routine.join();
  ASSERT_TRUE(waiting) << "the write never waited for the settings file";

  EXPECT_EQ(Status(status::kEndFlag), "0") << "the replaced attempt's end flag landed after the new start";
  next->WriteStatus(status::kEndFlag, "1");
  EXPECT_EQ(Status(status::kEndFlag), "1") << "the current attempt still writes";
}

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
