/*
 * Calls CreateLogDir on paths below a temporary folder and compares the folders on disk with those
 * expected. The main test runs a table of path shapes, each in a numbered folder of its own, and
 * checks both that the expected folders exist and that nothing else does. The other tests cover
 * the length limit and a file that blocks the way.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log_folder.h"
#include "platform/fs.h"
#include "scribe/scribe.h"

namespace {

using scribe::testing::LogFolderTest;

// "衆" is 0xD0 0x5C in GBK: its trail byte is a backslash.
constexpr char kTrailBackslashName[] = "衆";
// Size 3 means two bytes and the terminator, which proves the literal was compiled as GBK. In
// UTF-8 the character takes three bytes, and the backslash cases would test nothing.
static_assert(sizeof kTrailBackslashName == 3 && kTrailBackslashName[1] == '\\');

struct LogDirCase {
  const char* name;
  std::vector<std::string> existing;  // folders made before the call, below the case's folder
  std::string dir;                    // appended to the case's folder path as it is
  std::vector<std::string> expected;  // every folder below the case's folder afterwards
};

class CreateLogDirTest : public LogFolderTest {};

TEST_F(CreateLogDirTest, CreatesEachMissingFolderOnce) {
  const std::string gbk = kTrailBackslashName;
  // For "/a//b" the walk creates the prefix ending in "a/", finds the one ending in "a//" already
  // there, and creates "b" after the loop as the name behind the last separator.
  const LogDirCase cases[] = {
      {"existing folder", {"a"}, "/a", {"a"}},
      {"every level missing", {}, "/a/b/log", {"a", "a/b", "a/b/log"}},
      {"some levels present", {"a"}, "/a/b/log", {"a", "a/b", "a/b/log"}},
      {"trailing separator", {}, "/a/b/", {"a", "a/b"}},
      {"trailing backslash", {}, "\\a\\b\\", {"a", "a/b"}},
      {"backslash separated", {}, "\\a\\b", {"a", "a/b"}},
      {"mixed separators", {}, "/a\\b/c", {"a", "a/b", "a/b/c"}},
      {"doubled separator", {}, "/a//b", {"a", "a/b"}},
      {"GBK trail byte 0x5C at the end", {}, "/" + gbk, {gbk}},
      {"GBK trail byte 0x5C before a separator", {}, "\\" + gbk + "\\log", {gbk, gbk + "/log"}},
      {"GBK trail byte 0x5C twice", {}, "/" + gbk + gbk + "/", {gbk + gbk}},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = Root() + "/" + std::to_string(index++);
    std::filesystem::create_directory(base);
    for (const auto& folder : c.existing) std::filesystem::create_directories(base + "/" + folder);

    CreateLogDir((base + c.dir).c_str(), "Acc.log");

    for (const auto& folder : c.expected) {
      EXPECT_TRUE(platform::fs::IsDirectory(base + "/" + folder)) << folder;
    }
    // The count catches extra folders, such as one made by splitting a GBK character at its 0x5C
    // byte. It works because `expected` lists every level.
    EXPECT_EQ(scribe::testing::EntriesBelow(base), c.expected.size());
  }
}

TEST_F(CreateLogDirTest, RefusesFoldersLongerThan259Bytes) {
  // Name length that brings the whole path to 259 bytes: a root of 20 bytes leaves 238, as 20 + 1
  // + 238 = 259. One more byte must create nothing.
  const std::size_t room = 259 - (Root().size() + 1);
  ASSERT_GT(room, 1u) << "temporary folder path too long for this test";

  CreateLogDir((Root() + "/" + std::string(room + 1, 'x')).c_str(), "Acc.log");
  EXPECT_EQ(EntriesBelowRoot(), 0u);

  const std::string longest = Root() + "/" + std::string(room, 'x');
  CreateLogDir(longest.c_str(), "Acc.log");
  EXPECT_TRUE(platform::fs::IsDirectory(longest));
}

TEST_F(CreateLogDirTest, PassesOverAFolderThatCannotBeCreated) {
  // A regular file takes the name of the first folder, so neither "b" nor "log" can be made below
  // it. The file must survive as the sole entry.
  std::ofstream(RootPath() / "a") << "a file where a folder would go";

  CreateLogDir((Root() + "/a/b/log").c_str(), "Acc.log");

  EXPECT_TRUE(std::filesystem::is_regular_file(RootPath() / "a"));
  EXPECT_EQ(EntriesBelowRoot(), 1u);
}

}  // namespace
