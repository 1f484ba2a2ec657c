// Finding, watching and ending processes by their program's name.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

namespace process = platform::process;

TEST(ProcessTable, FindsByNameIgnoringCaseAndEndsAtOnce) {
  testing_support::TempDir dir;
  // A program of a name nothing else runs under: a copy of sleep.
  std::filesystem::path program = dir.path() / "KestroProbe";
  std::filesystem::copy_file("/bin/sleep", program);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);

  EXPECT_TRUE(process::IsRunning(pid));
  EXPECT_EQ(process::FindByName("kestroprobe.EXE"), std::vector<int>{pid});
  EXPECT_EQ(process::FindByName("KestroProbe"), std::vector<int>{pid});
  EXPECT_TRUE(process::FindByName("KestroProb.exe").empty()) << "names compare whole";

  EXPECT_TRUE(process::Terminate(pid));
  int status = 0;
  // Ended but not yet reaped already counts as ended.
  for (int i = 0; i < 200 && process::IsRunning(pid); ++i) ::usleep(5000);
  EXPECT_FALSE(process::IsRunning(pid));
  EXPECT_TRUE(process::FindByName("KestroProbe").empty());
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(process::Terminate(pid));
  EXPECT_FALSE(process::IsRunning(0));
}

// The product's form of a host path: the host's root is Z:\.
std::string ProductPath(const std::filesystem::path& host) {
  std::string path = "Z:" + host.string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

pid_t StartSleeping(const std::filesystem::path& program) {
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  pid_t pid = -1;
  return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// Two installations' programs of one name: each is found by its own file only, also when it
// was started through a link, and a missing file finds nothing.
TEST(ProcessTable, FindsByProgramFileNotByName) {
  testing_support::TempDir dir;
  const std::filesystem::path ours = dir.path() / "ours", theirs = dir.path() / "theirs";
  std::filesystem::create_directories(ours);
  std::filesystem::create_directories(theirs);
  std::filesystem::copy_file("/bin/sleep", ours / "KestroProbe");
  std::filesystem::copy_file("/bin/sleep", theirs / "KestroProbe");
  std::filesystem::create_symlink(ours / "KestroProbe", dir.path() / "link");
  const pid_t direct = StartSleeping(ours / "KestroProbe");
  const pid_t linked = StartSleeping(dir.path() / "link");
  const pid_t other = StartSleeping(theirs / "KestroProbe");
  ASSERT_GT(direct, 0);
  ASSERT_GT(linked, 0);
  ASSERT_GT(other, 0);

  EXPECT_EQ(process::FindByProgram(ProductPath(ours / "KestroProbe.exe")),
            (std::vector<int>{std::min(direct, linked), std::max(direct, linked)}));
  EXPECT_EQ(process::FindByProgram(ProductPath(theirs / "KestroProbe.exe")), std::vector<int>{other});
  EXPECT_TRUE(process::FindByProgram(ProductPath(dir.path() / "missing" / "KestroProbe.exe")).empty());

  for (const pid_t pid : {direct, linked, other}) {
    EXPECT_TRUE(process::Terminate(pid));
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
  }
  EXPECT_TRUE(process::FindByProgram(ProductPath(ours / "KestroProbe.exe")).empty());
}

}  // namespace
