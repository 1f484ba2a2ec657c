/*
 * Checks reading and writing of INI files, mostly against exact text. Read tests place their text
 * on disk with Put, bypassing the code under test, and then ask for single values; write tests go
 * through WriteString and compare the file's bytes or read the values back. Each test has a fresh
 * folder in which user.ini does not exist until the test makes it. The last test lets threads and
 * processes write one file together and looks for lost keys.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "testing/concurrent_writers.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace {

namespace profile = platform::profile;
using testing_support::TempDir;

// Replaces the whole file. The stream is a temporary, so the text is on disk by the end of the
// statement and a following read sees it.
void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ProfileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::string file_ = dir_.File("user.ini");
};

TEST_F(ProfileTest, ReadsAsTheSystemRoutinesDo) {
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
  // The rows mark the edges: "quoted" loses its quotes but keeps the blanks inside, "half" keeps
  // its unpaired quote, "empty" is present and so beats the fallback, while "noequals" is no key
  // and does not. A fallback loses its trailing blanks, and an empty section name does not reach
  // the lines before the first section.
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
      {"", "stray", "none", "none"},
      {"加速", "模式", "", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(profile::ReadString(file_, c.section, c.key, c.fallback), c.expected);
  }
  EXPECT_EQ(profile::ReadString(dir_.File("missing.ini"), "status", "endflag", "0"), "0");
}

TEST_F(ProfileTest, CaseFoldingLeavesTwoByteCharactersAlone) {
  // Two different characters whose trail bytes are 'Z' and 'z': folding trail bytes as
  // ASCII letters would make them one name.
  std::string upper = "\xB0\x5A";  // a character whose trail byte is 'Z'
  std::string lower = "\xB0\x7A";  // a different character whose trail byte is 'z'
  ASSERT_TRUE(profile::WriteString(file_, "s", upper, "first"));
  // Folding byte by byte would turn 7A into 5A and find "first" here.
  EXPECT_EQ(profile::ReadString(file_, "s", lower, "none"), "none");
  EXPECT_EQ(profile::ReadString(file_, "S", upper, "none"), "first");
}

TEST_F(ProfileTest, ReadsNumbers) {
  Put(file_, "[s]\r\na=12\r\nb= 7 days\r\nc=x\r\nd=-4\r\ne=\r\n");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"a", 12}, {"b", 7}, {"c", 0}, {"d", 0}, {"e", 0}, {"missing", 5}};
  // The fallback 5 serves only a missing key; a present one without a usable number gives 0. For "
  // 7 days" the blank is skipped and reading stops after the 7.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(profile::ReadInt(file_, "s", c.key, 5), c.expected);
  }
  EXPECT_EQ(profile::ReadInt(dir_.File("missing.ini"), "s", "a", 3), 3);
}

TEST_F(ProfileTest, WritesKeepEverythingElse) {
  Put(file_, "; comment\n[a]\nx=1\n\n[b]\ny=2\n");
  // Found despite the case: the key line takes the new spelling X, while the section header stays
  // [a].
  ASSERT_TRUE(profile::WriteString(file_, "A", "X", "10"));
  ASSERT_TRUE(profile::WriteString(file_, "a", "new", "3"));
  ASSERT_TRUE(profile::WriteString(file_, "c", "z", "4"));
  // Added keys go after the last entry of their section, before the blank line, and a new section
  // goes to the end. The rewrite also turns the bare line feeds into CR LF.
  EXPECT_EQ(testing_support::ReadFileBytes(file_),
            "; comment\r\n[a]\r\nX=10\r\nnew=3\r\n\r\n[b]\r\ny=2\r\n[c]\r\nz=4\r\n");
}

TEST_F(ProfileTest, FirstWriteCreatesTheFileForItsOwnerOnly) {
  ASSERT_TRUE(profile::WriteString(file_, "status", "endflag", "0"));
  EXPECT_EQ(testing_support::ReadFileBytes(file_), "[status]\r\nendflag=0\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // One entry in the folder means the file alone; a leftover of any name would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST_F(ProfileTest, RefusesWritesThatWouldCorruptOrCannotLand) {
  Put(file_, "[s]\r\nk=v\r\n");
  // A line break in a value would start a new line, here one that reads as a section header.
  // Section and key names are held to the same rule.
  for (auto [section, key, value] : {std::tuple{"s", "k", "a\r\n[evil]"}, {"s\n", "k", "v"}, {"s", "k\r", "v"}}) {
    EXPECT_FALSE(profile::WriteString(file_, section, key, value));
  }
  // A missing folder is not created; the write fails.
  EXPECT_FALSE(profile::WriteString(dir_.File("missing/user.ini"), "s", "k", "v"));
  ::chmod(file_.c_str(), 0400);
  EXPECT_FALSE(profile::WriteString(file_, "s", "k", "changed")) << "a read-only file stays as it is";
  EXPECT_EQ(testing_support::ReadFileBytes(file_), "[s]\r\nk=v\r\n");
}

TEST_F(ProfileTest, ConcurrentWritersInThreadsAndProcessesLoseNothing) {
  constexpr int kThreads = 8;
  constexpr int kProcesses = 2;
  constexpr int kKeys = 40;
  auto writeKeys = [this](const std::string& writer) {
    for (int i = 0; i < kKeys; ++i) {
      // The result is not checked here: a write that failed or was overwritten shows up as a lost
      // key in the read below.
      profile::WriteString(file_, "s", writer + "_" + std::to_string(i), std::to_string(i));
    }
  };
  // Each writer puts its own name in front of its keys, so a missing key means that one writer
  // saved over another's change.
  std::vector<std::string> writers = testing_support::RunConcurrentWriters(kThreads, kProcesses, writeKeys);
  for (const std::string& writer : writers) {
    for (int i = 0; i < kKeys; ++i) {
      // "lost" is never a number, so the fallback cannot pass for a written value.
      ASSERT_EQ(profile::ReadString(file_, "s", writer + "_" + std::to_string(i), "lost"),
                std::to_string(i))
          << writer << " key " << i;
    }
  }
}

}  // namespace
