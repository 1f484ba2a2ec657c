#include "platform/fs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "testing/files.h"
#include "testing/host_faults.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = platform::fs;
using testing_support::TempDir;

// The logs are written by a process with more rights than whoever may plant a name in
// their folder: what stands at the path instead of a plain file is never written through.
TEST(Fs, AppendAndTruncateNeverWriteThroughWhatWasPlantedAtThePath) {
  namespace stdfs = std::filesystem;
  struct Case {
    const char* name;
    std::function<bool(const stdfs::path& planted, const stdfs::path& target)> plant;
    bool targetExists;  // before planting
  } cases[] = {
      {"a link to a file", [](auto& p, auto& t) { stdfs::create_symlink(t, p); return true; }, true},
      {"a link to nothing yet", [](auto& p, auto& t) { stdfs::create_symlink(t, p); return true; }, false},
      {"a second name of the file", [](auto& p, auto& t) { stdfs::create_hard_link(t, p); return true; }, true},
      {"a FIFO nobody reads", [](auto& p, auto&) { return testing_support::MakeFifo(p); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const stdfs::path target = dir.path() / "secret";
    const stdfs::path planted = dir.path() / "Acceleration.log";
    if (c.targetExists) std::ofstream(target, std::ios::binary) << "keep\n";
    ASSERT_TRUE(c.plant(planted, target));
    EXPECT_FALSE(fs::AppendToFile(planted.string(), "line\r\n"));
    EXPECT_FALSE(fs::TruncateFile(planted.string()));
    if (c.targetExists) {
      EXPECT_EQ(testing_support::ReadFileBytes(target), "keep\n");
    } else {
      EXPECT_FALSE(stdfs::exists(target)) << "nothing was created where the link points";
    }
  }
}

// The status the packing tool keeps in the archive: kind, size, time and the mode word.
TEST(Fs, StatusOfTellsKindSizeTimeAndMode) {
  TempDir dir;
  const std::string file = dir.File("卸载.dat");
  fs::FileReplacement replacement(file);
  ASSERT_TRUE(replacement.Write("12345"));
  ASSERT_TRUE(replacement.Commit(1700000000, false));
  // Read-only is set after the commit, so that the content and time are already in place when the
  // write permission goes.
  ASSERT_TRUE(fs::SetAttributes(file, fs::kAttributeReadOnly));
  const auto status = fs::StatusOf(file);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->regular);
  EXPECT_FALSE(status->directory);
  EXPECT_EQ(status->size, 5u);
  EXPECT_EQ(status->modifiedSeconds, 1700000000);
  EXPECT_FALSE(status->ownerWritable);
  // Mask 0222 covers owner, group and others: none of them may keep write permission.
  EXPECT_EQ(status->hostMode & 0222, 0u);

  const auto folder = fs::StatusOf(dir.File(""));
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->directory);
  EXPECT_FALSE(folder->regular);
  EXPECT_TRUE(folder->ownerWritable);
  EXPECT_FALSE(fs::StatusOf(dir.File("missing")).has_value());
}

TEST(Fs, InstallDirectoryIsTheProgramsFolderWithASeparator) {
  const std::string& install = fs::InstallDirectory();
  ASSERT_FALSE(install.empty());
  EXPECT_EQ(install.back(), fs::Separator());
  // Resolves the link to the running test program. parent_path() has no trailing slash, so the
  // expected value adds one.
  auto program = std::filesystem::canonical("/proc/self/exe");
  EXPECT_EQ(install, program.parent_path().string() + "/");
}

}  // namespace
