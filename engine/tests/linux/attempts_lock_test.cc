// An attempt's status write beside a newer start, with the settings file's lock held by the
// test (this host's lock is one a test can hold and watch being waited for).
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

}  // namespace
}  // namespace engine_test
