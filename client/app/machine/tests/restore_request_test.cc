// The restore requests of later starts, as the running instance's restore thread takes them.
#include <gtest/gtest.h>

#include "machine/machine_duties.h"
#include "machine/machine_registry.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

class RestoreRequestTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir_;
  testing_support::ScopedEnvironment registry_{"KESTRO_REGISTRY_ROOT", dir_.File("registry")};
  testing_support::ScopedEnvironment runtime_{"KESTRO_RUNTIME_DIR", dir_.File("run")};
};

TEST_F(RestoreRequestTest, EachLaterStartIsTakenOnceThoughTheHiveLooksAlikeBetween) {
  core::RestoreRequestWatch watch;
  EXPECT_FALSE(watch.Take()) << "no later start yet";
  EXPECT_FALSE(watch.Take());
  // "open" flips between "1" and "0": hives of the same length, written within moments.
  for (int start = 1; start <= 30; ++start) {
    SCOPED_TRACE(start);
    ASSERT_EQ(core::RequestRestoreOfRunningInstance(), 0u) << "no home frame recorded here";
    EXPECT_TRUE(watch.Take());
    EXPECT_FALSE(watch.Take()) << "taken once";
    EXPECT_EQ(core::ReadMachineValue(core::kStatusKey, "open", "?"), "0");
  }
}

TEST_F(RestoreRequestTest, ARequestAmongOtherWritesOfTheHiveIsTaken) {
  core::RestoreRequestWatch watch;
  for (int look = 0; look < core::RestoreRequestWatch::kFullReadEvery + 3; ++look) EXPECT_FALSE(watch.Take());
  core::RequestRestoreOfRunningInstance();
  core::WriteMachineValue(core::kUninstallKey, "setlnk", "1");
  EXPECT_TRUE(watch.Take());
  core::WriteMachineValue(core::kUninstallKey, "setlnk", "0");
  EXPECT_FALSE(watch.Take()) << "another value's change is no request";
}

}  // namespace
