/*
 * Checks that an environment variable overrides a setting's default and that an empty one does
 * not. The environment is shared by the whole process, so each lookup depends on the set or unset
 * just before it.
 */
#include "common/build_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

using common::BuildSetting;
using common::GetBuildSetting;

TEST(BuildSettings, EnvironmentOverridesTheBuildDefault) {
  ::unsetenv("KESTRO_CIPHER_KEY");
  // With any inherited override cleared, this compares the compiled-in default and fails in a
  // build configured with another key.
  EXPECT_EQ(GetBuildSetting(BuildSetting::CipherKey), "4B7A51E09FD2C86E0D3F7A9154BE26C8");
  ::setenv("KESTRO_WEB_HOST", "127.0.0.1:8080", 1);
  EXPECT_EQ(GetBuildSetting(BuildSetting::WebHost), "127.0.0.1:8080");
  ::setenv("KESTRO_WEB_HOST", "", 1);
  EXPECT_NE(GetBuildSetting(BuildSetting::WebHost), "") << "an empty override keeps the default";
  ::unsetenv("KESTRO_WEB_HOST");
}

}  // namespace
