// Folders, attributes, whole-file replacement and the drives of the system's paths.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/fs.h"
#include "platform/places.h"
#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = platform::fs;
using testing_support::ReadFileBytes;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;

// Writes through the standard library, so the cases start from files that platform::fs did not
// make. The stream closes before Put returns; a failed write is not reported here.
void Put(const std::filesystem::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

TEST(FsFolders, AttributesFollowWritableBitsHiddenMarkAndFileType) {
  TempDir dir;
  std::string file = dir.File("f.txt");
  std::string folder = dir.File("skin");
  Put(file, "x");
  ASSERT_TRUE(fs::CreateDirectory(folder));
  EXPECT_EQ(fs::GetAttributes(file), fs::kAttributeNormal);
  EXPECT_EQ(fs::GetAttributes(folder), fs::kAttributeDirectory);
  EXPECT_EQ(fs::GetAttributes(dir.File("missing")), fs::kInvalidAttributes);

  // The directory bit is left out on purpose: it comes from the file type, so reading the
  // attributes back must still show it.
  ASSERT_TRUE(fs::SetAttributes(folder, fs::kAttributeHidden | fs::kAttributeReadOnly));
  EXPECT_EQ(fs::GetAttributes(folder), fs::kAttributeDirectory | fs::kAttributeHidden | fs::kAttributeReadOnly);
  EXPECT_FALSE(fs::RemoveDirectory(folder)) << "a read-only folder stays";
  // Setting replaces the whole set of marks, so passing the directory bit alone clears hidden and
  // read-only.
  ASSERT_TRUE(fs::SetAttributes(folder, fs::kAttributeDirectory));
  EXPECT_EQ(fs::GetAttributes(folder), fs::kAttributeDirectory);

  ASSERT_TRUE(fs::SetAttributes(file, fs::kAttributeReadOnly));
  // The normal attribute stands alone: it is reported for a plain writable file and gives way once
  // read-only is set.
  EXPECT_EQ(fs::GetAttributes(file), fs::kAttributeReadOnly);
  EXPECT_FALSE(fs::DeleteFile(file)) << "a read-only file is not deleted";
  EXPECT_TRUE(fs::Exists(file));
  // Zero clears the read-only mark, which is what lets the deletion below succeed where the
  // earlier one was refused. The last call then fails because the file is gone.
  ASSERT_TRUE(fs::SetAttributes(file, 0));
  EXPECT_TRUE(fs::DeleteFile(file));
  EXPECT_FALSE(fs::SetAttributes(file, 0));
}

TEST(FsFolders, CreateListAndRemoveFolders) {
  TempDir dir;
  std::string deep = dir.File("a\\b/c");
  // Both separators are mixed and one trails, so this must create a, then b, then c, with no empty
  // last part.
  ASSERT_TRUE(fs::CreateDirectories(deep + "\\"));
  EXPECT_TRUE(fs::IsDirectory(deep));
  EXPECT_TRUE(fs::CreateDirectories(deep)) << "an existing folder is fine";
  Put(dir.path() / "a" / "file", "x");
  EXPECT_FALSE(fs::CreateDirectories(dir.File("a/file/sub"))) << "a file blocks the way";

  auto entries = fs::ListDirectory(dir.File("a"));
  ASSERT_TRUE(entries.has_value());
  // A map makes the comparison independent of listing order, and entries such as "." or ".." would
  // appear as extra keys and fail it.
  std::map<std::string, std::uint32_t> seen;
  for (const auto& entry : *entries) seen[entry.name] = entry.attributes;
  EXPECT_EQ(seen, (std::map<std::string, std::uint32_t>{{"b", fs::kAttributeDirectory}, {"file", fs::kAttributeNormal}}));
  EXPECT_FALSE(fs::ListDirectory(dir.File("none")).has_value());

  // The order matters: a/b is refused while it still holds c, and c itself must survive the
  // DeleteFile call to be removed by the call after it.
  EXPECT_FALSE(fs::RemoveDirectory(dir.File("a/b"))) << "not empty";
  EXPECT_FALSE(fs::DeleteFile(dir.File("a/b/c"))) << "a folder is not a file";
  EXPECT_TRUE(fs::RemoveDirectory(dir.File("a/b/c")));
  EXPECT_FALSE(fs::RemoveDirectory(dir.File("a/file")));
}

// Linux keeps the run bit a replacement asks for (fs_files_test.cc has the rest).
TEST(FsFolders, ReplacementIsRunnableWhenAsked) {
  TempDir dir;
  std::string file = dir.File("Kestro");
  fs::FileReplacement replacement(file);
  ASSERT_TRUE(replacement.Write("new"));
  ASSERT_TRUE(replacement.Commit(1700000000, true));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits. Comparing for equality also rejects a write bit for group
  // or others, not just a missing run bit.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(FsFolders, DrivesMapTheSystemDriveLetterFoldersAndTheSystemRoot) {
  TempDir root;
  // Set before the first drive call, so that the paths below resolve inside the temporary folder
  // and not on the real host.
  ScopedEnvironment system("KESTRO_SYSTEM_ROOT", root.path().string());
  std::filesystem::path drives = root.path() / "var/lib/kestro";
  std::filesystem::create_directories(drives / "c");
  std::filesystem::create_directories(drives / "e");
  // C and E come from the one-letter folders just made, there is no D because no such folder
  // exists, and Z stands for the system root itself.
  EXPECT_EQ(fs::LogicalDrives(), "CEZ");

  const std::string r = root.path().string();
  // A drive folder wins over Z, though it lies below the root too. The match must end at a whole
  // path part: "cx" begins like "c" but falls to Z. A trailing slash is dropped, except that a
  // bare drive keeps its backslash, and a path that is relative or outside the root yields an
  // empty string.
  struct Case {
    std::string host;
    std::string system;
  } cases[] = {
      {r + "/var/lib/kestro/c", "C:\\"},
      {r + "/var/lib/kestro/c/Games/", "C:\\Games"},
      {r + "/var/lib/kestro/e/x", "E:\\x"},
      {r + "/var/lib/kestro/cx", "Z:\\var\\lib\\kestro\\cx"},
      {r + "/opt", "Z:\\opt"},
      {r, "Z:\\"},
      {"/elsewhere", ""},
      {"relative", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(fs::DrivePathOf(c.host), c.system);
  }
  // And back: each drive path names its host folder.
  ASSERT_TRUE(fs::CreateDirectories("Z:\\opt\\Kestro 3.0"));
  EXPECT_TRUE(std::filesystem::is_directory(root.path() / "opt/Kestro 3.0"));
  // A lower-case letter and a forward slash must reach the same folder as "E:\y" would.
  ASSERT_TRUE(fs::CreateDirectories("e:/y"));
  EXPECT_TRUE(std::filesystem::is_directory(drives / "e/y"));
}

}  // namespace
