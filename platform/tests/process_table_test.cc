// Finding, watching and ending processes by their program's name.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
