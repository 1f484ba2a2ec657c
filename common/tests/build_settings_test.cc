#include "common/build_settings.h"

#include <gtest/gtest.h>

#include "testing/scoped_environment.h"

namespace {

using common::BuildSetting;
using common::GetBuildSetting;
using testing_support::ScopedEnvironment;

TEST(BuildSettings, EnvironmentOverridesTheBuildDefault) {
  {
    ScopedEnvironment none("KESTRO_CIPHER_KEY", "");
    EXPECT_EQ(GetBuildSetting(BuildSetting::CipherKey), "4B7A51E09FD2C86E0D3F7A9154BE26C8");
  }
  {
    ScopedEnvironment local("KESTRO_WEB_HOST", "127.0.0.1:8080");
    EXPECT_EQ(GetBuildSetting(BuildSetting::WebHost), "127.0.0.1:8080");
  }
  ScopedEnvironment empty("KESTRO_WEB_HOST", "");
  EXPECT_NE(GetBuildSetting(BuildSetting::WebHost), "") << "an empty override keeps the default";
}

}  // namespace
