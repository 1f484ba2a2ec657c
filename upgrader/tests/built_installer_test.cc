#include <gtest/gtest.h>

#include "common/build_settings.h"
#include "testing/files.h"
#include "testing/reference_service.h"
#include "testing/temp_dir.h"
#include "upgrader/upgrade.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::ReferenceService;
using testing_support::TempDir;

// The installer the build made, signed by the build, verifies against the key the programs
// carry.
TEST(BuiltInstaller, VerifiesAgainstTheReleaseKeyOfTheBuild) {
  TempDir dir;
  ReferenceService service;
  std::string path = dir.File("KestroSetup");
  ASSERT_EQ(upgrader::DownloadInstaller(service.Url("/upgrade/kt/new/KestroSetup"), path,
                                        common::GetBuildSetting(common::BuildSetting::ReleaseKey)),
            upgrader::DownloadStatus::Done);
  EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(KESTRO_BUILT_INSTALLER));
}

}  // namespace
