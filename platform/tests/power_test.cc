// The restart request, through its recording seam only: no test restarts the machine.
#include "platform/power.h"

#include <gtest/gtest.h>

#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

// Both requests name the same log, and each must report success by itself.
TEST(PowerTest, ARecordedRestartIsOneLineEachAndRestartsNothing) {
  testing_support::TempDir folder;
  testing_support::ScopedEnvironment log("KESTRO_POWER_LOG", folder.File("power.log"));
  EXPECT_TRUE(platform::power::RequestRestart());
  EXPECT_TRUE(platform::power::RequestRestart());
  // Two lines prove that the second request appends; opening the log anew each time would leave a
  // single "restart\n".
  EXPECT_EQ(testing_support::ReadFileBytes(folder.path() / "power.log"), "restart\nrestart\n");
}

TEST(PowerTest, ARecordThatCannotBeWrittenIsARefusedRestart) {
  testing_support::TempDir folder;
  // The folder "missing" is never created, so the log cannot be opened and the request has to
  // answer false.
  testing_support::ScopedEnvironment log("KESTRO_POWER_LOG", folder.File("missing/power.log"));
  EXPECT_FALSE(platform::power::RequestRestart());
}

}  // namespace
