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

// Where this layer's own writer chose a layout: the key takes the case it is written with,
// and blank lines stay.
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

TEST_F(ProfileTest, LinesBeforeAnySectionBelongToNone) {
  Put(file_, "stray=before any section\r\n[s]\r\nk=v\r\n");
  EXPECT_EQ(profile::ReadString(file_, "", "stray", "none"), "none");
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
