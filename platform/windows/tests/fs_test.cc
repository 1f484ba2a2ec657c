// Files and folders against what the system (here Wine) really does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "platform/fs.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "win32.h"

namespace {

namespace fs = platform::fs;
namespace stdfs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

void Put(const stdfs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// ANSI names are code page 936 whatever the process's locale: GBK bytes in, the same
// characters in the file system.
TEST(WindowsFs, AnsiNamesAreGbk) {
  TempDir dir;
  ASSERT_TRUE(fs::WriteFile(dir.File("") + "\\日志.txt", "x"));
  EXPECT_TRUE(stdfs::exists(dir.path() / L"日志.txt"));
  auto entries = fs::ListDirectory(dir.File(""));
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].name, "日志.txt");
}

TEST(WindowsFs, AttributesAreTheSystemsOwn) {
  TempDir dir;
  std::string file = dir.File("f.txt");
  std::string folder = dir.File("skin");
  Put(file, "x");
  ASSERT_TRUE(fs::CreateDirectory(folder));
  EXPECT_EQ(fs::GetAttributes(file) & (fs::kAttributeDirectory | fs::kAttributeReadOnly | fs::kAttributeHidden), 0u);
  EXPECT_NE(fs::GetAttributes(folder) & fs::kAttributeDirectory, 0u);
  EXPECT_EQ(fs::GetAttributes(dir.File("missing")), fs::kInvalidAttributes);

  ASSERT_TRUE(fs::SetAttributes(file, fs::kAttributeReadOnly | fs::kAttributeHidden));
  EXPECT_EQ(fs::GetAttributes(file) & (fs::kAttributeReadOnly | fs::kAttributeHidden),
            fs::kAttributeReadOnly | fs::kAttributeHidden);
  EXPECT_FALSE(fs::StatusOf(file)->ownerWritable);
  EXPECT_FALSE(fs::DeleteFile(file)) << "the system does not delete a read-only file";
  ASSERT_TRUE(fs::SetAttributes(file, 0));
  EXPECT_EQ(fs::GetAttributes(file) & (fs::kAttributeReadOnly | fs::kAttributeHidden), 0u);
  EXPECT_TRUE(fs::DeleteFile(file));
  EXPECT_FALSE(fs::SetAttributes(file, 0));
  EXPECT_FALSE(fs::DeleteFile(folder)) << "a folder is not a file";
}

TEST(WindowsFs, FoldersAreCreatedListedAndRemoved) {
  TempDir dir;
  std::string deep = dir.File("a\\b/c");
  ASSERT_TRUE(fs::CreateDirectories(deep + "\\"));
  EXPECT_TRUE(fs::IsDirectory(deep));
  EXPECT_TRUE(fs::CreateDirectories(deep)) << "an existing folder is fine";
  Put(dir.path() / "a" / "file", "x");
  EXPECT_FALSE(fs::CreateDirectories(dir.File("a/file/sub"))) << "a file blocks the way";

  auto entries = fs::ListDirectory(dir.File("a"));
  ASSERT_TRUE(entries.has_value());
  std::map<std::string, bool> seen;
  for (const auto& entry : *entries) seen[entry.name] = (entry.attributes & fs::kAttributeDirectory) != 0;
  EXPECT_EQ(seen, (std::map<std::string, bool>{{"b", true}, {"file", false}}));
  EXPECT_FALSE(fs::ListDirectory(dir.File("none")).has_value());

  EXPECT_FALSE(fs::RemoveDirectory(dir.File("a/b"))) << "not empty";
  EXPECT_TRUE(fs::RemoveDirectory(dir.File("a/b/c")));
  EXPECT_FALSE(fs::RemoveDirectory(dir.File("a/file")));
}

// The logs are written with more rights than whoever may plant a name in their folder.
TEST(WindowsFs, AppendAndTruncateNeverWriteThroughASecondName) {
  TempDir dir;
  const stdfs::path target = dir.path() / "secret";
  const stdfs::path planted = dir.path() / "Acceleration.log";
  Put(target, "keep\n");
  ASSERT_TRUE(::CreateHardLinkW(planted.c_str(), target.c_str(), nullptr));
  EXPECT_FALSE(fs::AppendToFile(planted.string(), "line\r\n"));
  EXPECT_FALSE(fs::TruncateFile(planted.string()));
  EXPECT_EQ(ReadFileBytes(target), "keep\n");
}

TEST(WindowsFs, PathsOfTheSystemsDrives) {
  struct Case {
    const char* path;
    const char* drivePath;
  } cases[] = {
      {"c:\\Program Files\\Kestro", "C:\\Program Files\\Kestro"},
      {"Z:/opt/Kestro", "Z:\\opt\\Kestro"},
      {"\\\\server\\share\\x", ""},
      {"relative\\x", ""},
      {"C:", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fs::DrivePathOf(c.path), c.drivePath);
  }
  std::string drives = fs::LogicalDrives();
  EXPECT_NE(drives.find('C'), std::string::npos) << drives;
}

TEST(WindowsFs, FindingAFileIgnoresCaseAndRefusesFolders) {
  TempDir dir;
  ASSERT_TRUE(fs::CreateDirectory(dir.File("Skin")));
  Put(dir.path() / "Skin" / "Main.xml", "x");
  auto found = fs::FindFileIgnoringCase(dir.File(""), "skin\\MAIN.XML");
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(fs::Exists(*found));
  EXPECT_FALSE(fs::FindFileIgnoringCase(dir.File(""), "skin").has_value());
  EXPECT_FALSE(fs::FindFileIgnoringCase(dir.File(""), "skin\\none.xml").has_value());
  EXPECT_TRUE(fs::FindFileIgnoringCase("C:\\nowhere", *found).has_value()) << "an absolute path stands alone";
}

TEST(WindowsFs, InstallDirectoryIsTheProgramsFolderWithASeparator) {
  const std::string& install = fs::InstallDirectory();
  ASSERT_FALSE(install.empty());
  EXPECT_EQ(install.back(), '\\');
  char program[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, program, MAX_PATH);
  ASSERT_GT(length, 0u);
  std::string own(program, length);
  EXPECT_EQ(install, own.substr(0, own.rfind('\\') + 1));
}

}  // namespace
