/*
 * Checks the rules for an installation path as tables of input and expected answer: which typed
 * paths are accepted, and which path results from a picked folder. The pattern is built from the
 * letters of the present drives and then passed to each check.
 */
#include "setup/install_path.h"

#include <gtest/gtest.h>

namespace {

using setup::CheckInstallPath;
using setup::PathCheck;

// A separator at the end does not count towards the length: 3 + 96 = 99 characters pass, and so do
// 100 when the last is a separator, while 3 + 97 = 100 without one is TooLong. Far beyond that the
// answer is Invalid, not TooLong.
TEST(InstallPath, PatternAcceptsFoldersOnPresentDrivesOnly) {
  const std::string pattern = setup::InstallPathPattern("CDZ");
  struct Case {
    std::string path;
    PathCheck check;
  } cases[] = {
      {"C:\\Program Files\\Kestro 3.0", PathCheck::Valid},
      {"c:\\games", PathCheck::Valid},
      {"C:/a/b/", PathCheck::Valid},
      {"C:\\a\\", PathCheck::Valid},
      {"Z:\\opt\\Kestro 3.0", PathCheck::Valid},
      {"D:\\x", PathCheck::Valid},
      {"E:\\x", PathCheck::Invalid},  // no such drive
      {"C:", PathCheck::Invalid},
      {"C:\\", PathCheck::Invalid},
      {"C:/", PathCheck::Invalid},
      {"C:\\a\\\\b", PathCheck::Invalid},
      {"C:\\a:b", PathCheck::Invalid},
      {"C:\\a*", PathCheck::Invalid},
      {"C:\\a?\\b", PathCheck::Invalid},
      {"C:\\\"a\"", PathCheck::Invalid},
      {"C:\\a<b>|", PathCheck::Invalid},
      {"\\\\server\\share", PathCheck::Invalid},
      {"Kestro 3.0", PathCheck::Invalid},
      {" C:\\a", PathCheck::Invalid},
      {"", PathCheck::Invalid},
      {"C:\\" + std::string(96, 'x'), PathCheck::Valid},  // 99 characters
      {"C:\\" + std::string(96, 'x') + "\\", PathCheck::Valid},
      {"C:\\" + std::string(97, 'x'), PathCheck::TooLong},
      {"C:\\" + std::string(5000, 'x'), PathCheck::Invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CheckInstallPath(c.path, pattern), c.check);
  }
  // With no drives present, even a well-formed path must fail.
  EXPECT_EQ(CheckInstallPath("C:\\a", setup::InstallPathPattern("")), PathCheck::Invalid);
}

TEST(InstallPath, PickedFolderGetsTheProductFolder) {
  struct Case {
    const char* picked;
    const char* path;
  } cases[] = {
      {"C:\\", "C:\\Kestro 3.0"},
      {"Z:\\", "Z:\\Kestro 3.0"},
      {"C:\\Games", "C:\\Games\\Kestro 3.0"},
      {"Z:\\opt", "Z:\\opt\\Kestro 3.0"},
  };
  // A drive root already ends with its separator, which must not be doubled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    EXPECT_EQ(setup::InstallPathInPickedFolder(c.picked), c.path);
  }
  EXPECT_EQ(setup::WithoutTrailingSeparator("C:\\a\\"), "C:\\a");
  EXPECT_EQ(setup::WithoutTrailingSeparator("C:/a/b"), "C:/a/b");
  EXPECT_EQ(setup::WithoutTrailingSeparator("C:\\\xd5\x5c"), "C:\\\xd5\x5c") << "a trail byte is no separator";
}

}  // namespace
