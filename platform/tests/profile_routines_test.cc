// The private-profile routines as the system has them: the same cases run against this
// layer's own reader and writer on Linux and against the system's routines on Windows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/profile.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace {

namespace profile = platform::profile;
using testing_support::TempDir;

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ProfileRoutinesTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::string file_ = dir_.File("user.ini");
};

TEST_F(ProfileRoutinesTest, ReadsAsTheSystemRoutinesDo) {
  Put(file_,
      "stray=before any section\r\n"
      "[Status]\r\n"
      "EndFlag = 1 \r\n"
      "quoted=\"  spaced  \"\r\n"
      "single='x'\r\n"
      "half=\"x\r\n"
      "noequals\r\n"
      "empty=\r\n"
      "[status]\r\n"
      "endflag=shadowed by the first section of that name\r\n"
      "  [ 加速 ]  \r\n"
      "模式=2\n");
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
  } cases[] = {
      {"status", "endflag", "x", "1"},
      {"STATUS", "ENDFLAG", "x", "1"},
      {"status", "quoted", "x", "  spaced  "},
      {"status", "single", "x", "x"},
      {"status", "half", "-", "\"x"},
      {"status", "empty", "fallback", ""},
      {"status", "noequals", "fallback", "fallback"},
      {"status", "missing", "fallback  ", "fallback"},
      {"nosuch", "endflag", "", ""},
      {"加速", "模式", "", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(profile::ReadString(file_, c.section, c.key, c.fallback), c.expected);
  }
  EXPECT_EQ(profile::ReadString(dir_.File("missing.ini"), "status", "endflag", "0"), "0");
}

TEST_F(ProfileRoutinesTest, CaseFoldingLeavesTwoByteCharactersAlone) {
  // Two different characters whose trail bytes are 'Z' and 'z': folding trail bytes as
  // ASCII letters would make them one name.
  std::string upper = "\xB0\x5A";  // a character whose trail byte is 'Z'
  std::string lower = "\xB0\x7A";  // a different character whose trail byte is 'z'
  ASSERT_TRUE(profile::WriteString(file_, "s", upper, "first"));
  EXPECT_EQ(profile::ReadString(file_, "s", lower, "none"), "none");
  EXPECT_EQ(profile::ReadString(file_, "S", upper, "none"), "first");
}

TEST_F(ProfileRoutinesTest, ReadsNumbers) {
  Put(file_, "[s]\r\na=12\r\nb= 7 days\r\nc=x\r\nd=-4\r\ne=\r\n");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"a", 12}, {"b", 7}, {"c", 0}, {"d", 0}, {"e", 0}, {"missing", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(profile::ReadInt(file_, "s", c.key, 5), c.expected);
  }
  EXPECT_EQ(profile::ReadInt(dir_.File("missing.ini"), "s", "a", 3), 3);
}


}  // namespace
