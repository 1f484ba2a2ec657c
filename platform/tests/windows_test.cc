/*
 * Checks window records across processes and process lifetimes, using a forked child, a
 * hand-written record file and a second location for the records. The fixture points the runtime
 * directory at a temporary one, and RecordFolder names the folder inside it that the tests inspect
 * directly. The last test does without the fixture because it needs that setting empty.
 */
#include "platform/windows.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

namespace windows = platform::windows;

class WindowsTest : public ::testing::Test {
 protected:
  // The record folder of this user under the test's runtime directory.
  std::filesystem::path RecordFolder() const {
    // Has to equal the folder name the records really use; for user 1000 it is "windows-1000".
    return runtime_.path() / ("windows-" + std::to_string(::getuid()));
  }

  testing_support::TempDir runtime_;
  testing_support::ScopedEnvironment env_{"KESTRO_RUNTIME_DIR", runtime_.path().string()};
};

TEST_F(WindowsTest, AnotherProcessFindsTheWindowUntilItsOwnerEnds) {
  const std::string title = "快连 main";
  // Two pipes set the order: `ready` brings the child's answer to the parent, `release` keeps the
  // child alive until the parent has looked.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child registers the window itself, so the record carries its PID. It leaves through _exit,
  // which skips the exit handlers inherited from the test program.
  if (child == 0) {
    const char answer = windows::RegisterWindow(42, title) ? 'y' : 'n';
    char go = 0;
    (void)!::write(ready[1], &answer, 1);
    (void)!::read(release[0], &go, 1);
    ::_exit(0);
  }
  char answer = 0;
  // Blocks until the child has registered; without this the lookup below could run too early.
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y') << "the child could not register its window";

  const std::optional<windows::WindowOwner> found = windows::FindWindowByTitle(title);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->pid, child);
  EXPECT_EQ(found->handleId, 42u);

  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  // Reaps the child as well as waiting for it: an unreaped child is a zombie whose PID still
  // exists.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);

  EXPECT_FALSE(windows::FindWindowByTitle(title).has_value()) << "the owner has ended";
  EXPECT_TRUE(std::filesystem::is_empty(RecordFolder())) << "the dead owner's record is removed";
}

TEST_F(WindowsTest, ARecordOfAnEarlierProcessWithTheSamePidIsIgnoredAndRemoved) {
  // Registering first also puts the record folder in place, which the stream below would not
  // create.
  ASSERT_TRUE(windows::RegisterWindow(5, "mine"));
  // Same PID, but a process that started at another moment: the PID was reused.
  const std::filesystem::path forged = RecordFolder() / (std::to_string(::getpid()) + "-77");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the lookup reads it.
  std::ofstream(forged, std::ios::binary) << ::getpid() << " 77 1\nstale";
  EXPECT_FALSE(windows::FindWindowByTitle("stale").has_value());
  EXPECT_FALSE(std::filesystem::exists(forged));
  EXPECT_TRUE(windows::FindWindowByTitle("mine").has_value()) << "the live record stays";
}

TEST(WindowsPlaces, RecordsLiveUnderTheSystemRootWhenNoRuntimeFolderIsGiven) {
  testing_support::TempDir root;
  testing_support::ScopedEnvironment noRuntime("KESTRO_RUNTIME_DIR", "");
  testing_support::ScopedEnvironment systemRoot("KESTRO_SYSTEM_ROOT", root.path().string());
  ASSERT_TRUE(windows::RegisterWindow(3, "rooted"));
  EXPECT_TRUE(std::filesystem::exists(root.path() / "run" / "kestro" / ("windows-" + std::to_string(::getuid()))));
  ASSERT_TRUE(windows::FindWindowByTitle("rooted").has_value());
  windows::UnregisterWindow(3);
}

}  // namespace
