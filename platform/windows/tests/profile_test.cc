// The layer's writes over the system's private-profile routines: what it refuses, and what a
// conditional write guarantees.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/profile.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "win32.h"

namespace {

namespace profile = platform::profile;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

TEST(WindowsProfile, RefusesWritesThatWouldCorruptOrCannotLand) {
  TempDir dir;
  std::string file = dir.File("user.ini");
  ASSERT_TRUE(profile::WriteString(file, "s", "k", "v"));
  const std::string before = ReadFileBytes(file);
  for (auto [section, key, value] : {std::tuple{"s", "k", "a\r\n[evil]"}, {"s\n", "k", "v"}, {"s", "k\r", "v"}}) {
    EXPECT_FALSE(profile::WriteString(file, section, key, value));
  }
  EXPECT_FALSE(profile::WriteString(dir.File("missing\\user.ini"), "s", "k", "v"));
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(profile::ReadString(file, "s", "k", ""), "v");
}

// The system looks for a bare name in the Windows folder; the layer means the current one.
TEST(WindowsProfile, ARelativePathNamesTheCurrentFolder) {
  TempDir dir;
  char previous[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryA(MAX_PATH, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryA(dir.File("").c_str()));
  bool written = profile::WriteString("user.ini", "status", "endflag", "1");
  ::SetCurrentDirectoryA(previous);
  ASSERT_TRUE(written);
  EXPECT_EQ(profile::ReadString(dir.File("user.ini"), "status", "endflag", ""), "1");
}

TEST(WindowsProfile, AConditionalWriteAnsweredNoWritesNothing) {
  TempDir dir;
  std::string file = dir.File("user.ini");
  EXPECT_FALSE(profile::WriteStringIf(file, "s", "k", "v", [] { return false; }));
  EXPECT_FALSE(::GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(profile::WriteStringIf(file, "s", "k", "v", [] { return true; }));
  EXPECT_EQ(profile::ReadString(file, "s", "k", ""), "v");
}

// A writer whose answer is given and whose write has not landed yet holds off every other
// writer of the file: the other's write, wanted later, lands later.
TEST(WindowsProfile, AConditionalWriteHoldsItsAnswerUntilItHasWritten) {
  TempDir dir;
  std::string file = dir.File("user.ini");
  HANDLE answered = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE otherDone = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread other([&] {
    ::WaitForSingleObject(answered, INFINITE);
    profile::WriteString(file, "status", "attempt", "newer");
    ::SetEvent(otherDone);
  });
  EXPECT_TRUE(profile::WriteStringIf(file, "status", "attempt", "older", [&] {
    ::SetEvent(answered);
    // Without the lock the other write lands now; with it, it waits for this one.
    ::WaitForSingleObject(otherDone, 300);
    return true;
  }));
  other.join();
  ::CloseHandle(answered);
  ::CloseHandle(otherDone);
  EXPECT_EQ(profile::ReadString(file, "status", "attempt", ""), "newer");
}

TEST(WindowsProfile, WritersInThreadsLoseNothing) {
  TempDir dir;
  std::string file = dir.File("user.ini");
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        profile::WriteString(file, "w" + std::to_string(t), "k" + std::to_string(i), std::to_string(i));
      }
    });
  }
  for (auto& w : writers) w.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 25; ++i) {
      EXPECT_EQ(profile::ReadString(file, "w" + std::to_string(t), "k" + std::to_string(i), "lost"), std::to_string(i));
    }
  }
}

}  // namespace
