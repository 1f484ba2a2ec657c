/*
 * Checks the entry rule directly on sample lines, then runs the built command-line tool through
 * the shell to see how a whole list fares when one entry breaks that rule and when none does.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "acl_entries.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace {

TEST(AclEntries, RangeEntriesNeedATwoDigitPrefix) {
  const struct {
    std::string line;
    bool accepted;
  } cases[] = {
      {"198.51.100.0/24;", true},
      {"10.0.0.0/08;", true},
      {"1.0.0.0/8;", false},      // would read as prefix 0: every address
      {"1.0.0.0/8", false},
      {"1.0.0.0/", false},
      {"1.0.0.0/24", false},      // no character after the prefix: read as "/2"
      {"1.0.0.0/124;", false},
      {"1.0.0.0/x4;", false},
      {"192.0.2.0 255.255.255.0", true},  // a route-list line
      {"CN_Mobile_YiDong01", true},
      {"Sample/Rail_TieTong01", true},    // a carrier entry may hold "/"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(acl_tool::EntryFault(c.line).empty(), c.accepted);
  }
}

TEST(AclTool, AListWithAMisreadEntryIsRefusedWhole) {
  testing_support::TempDir folder;
  const std::filesystem::path plain = folder.path() / "list.txt";
  const std::filesystem::path acl = folder.path() / "list.acl";
  // The bad entry comes last, after two good ones, so a tool that wrote lines as it went would
  // leave a file behind.
  std::ofstream(plain) << "CN_Mobile_YiDong01\n192.0.2.0/24;\n1.0.0.0/8;\n";
  // The shell sends the tool's messages to a file, which lets the test look for the line number.
  const std::string command = std::string(KESTRO_ACL_TOOL) + " encipher '" + plain.string() + "' '" +
                              acl.string() + "' 2>'" + (folder.path() / "errors").string() + "'";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(acl));
  EXPECT_NE(testing_support::ReadFileBytes(folder.path() / "errors").find(":3: \"1.0.0.0/8;\""), std::string::npos);

  // The paths stay the same, so the same command now succeeds just because the third line is gone.
  std::ofstream(plain, std::ios::trunc) << "CN_Mobile_YiDong01\n192.0.2.0/24;\n";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(acl));
}

}  // namespace
