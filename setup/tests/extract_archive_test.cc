#include "setup/extract_archive.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/fs.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "zip_writer.h"

namespace {

namespace stdfs = std::filesystem;
using setup::ExtractArchive;
using setup::ExtractStatus;
using setup_testing::WriteZip;
using setup_testing::ZipEntry;
using testing_support::ReadFileBytes;
using testing_support::TempDir;

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the next line looks at the file.
void Put(const stdfs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Every path under `folder` as the product names it (ANSI), relative, '/'-separated, folders
// ending with '/'.
void Walk(const std::string& folder, const std::string& prefix, std::set<std::string>& paths) {
  for (const platform::fs::DirectoryEntry& item : platform::fs::ListDirectory(folder).value_or(
           std::vector<platform::fs::DirectoryEntry>{})) {
    bool isFolder = (item.attributes & platform::fs::kAttributeDirectory) != 0;
    paths.insert(prefix + item.name + (isFolder ? "/" : ""));
    if (isFolder) Walk(folder + "/" + item.name, prefix + item.name + "/", paths);
  }
}

std::set<std::string> Tree(const stdfs::path& folder) {
  std::set<std::string> paths;
  Walk(folder.string(), "", paths);
  return paths;
}

platform::fs::FileStatus StatusOf(const stdfs::path& file) {
  return platform::fs::StatusOf(file.string()).value_or(platform::fs::FileStatus{});
}

TEST(ExtractArchive, WritesNestedFoldersReplacesLongerFilesAndKeepsTimesAndModes) {
  TempDir dir;
  std::string archive = dir.File("Kestro.zip");
  std::string big(300000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 3);
  ASSERT_TRUE(WriteZip(archive, {
                                    {"Skin/", "", 0755},
                                    {"Skin/TaskSkin/", "", 0755},
                                    {"Skin/TaskSkin/logo.png", big},
                                    {"Kestro", "#!program", 0755},
                                    {"user.txt", "short"},
                                    {"lang/upgrade/zh.txt", "no folder entry of its own"},
                                    {"Skin/\xd5\x5c.xml", "GBK name whose trail byte is a backslash"},
                                }));
  // The target is several levels deep and missing; an older, longer file is in the way.
  stdfs::path target = dir.path() / "Program Files/Kestro 3.0";
  stdfs::create_directories(target);
  Put(target / "user.txt", "a much longer older content");
  stdfs::permissions(target / "user.txt", stdfs::perms::owner_read);  // read-only

  std::uint64_t lastDone = 0;
  std::uint64_t lastTotal = 0;
  setup::ExtractResult result = ExtractArchive(archive, target.string() + "\\", [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_GE(done, lastDone);
    lastDone = done;
    lastTotal = total;
  });
  EXPECT_TRUE(result.Succeeded()) << setup::DescribeExtractResult(result);
  EXPECT_EQ(result.files, 5);
  EXPECT_EQ(lastTotal, big.size() + 9 + 5 + 26 + 40);
  EXPECT_EQ(lastDone, lastTotal);

  EXPECT_EQ(Tree(target), (std::set<std::string>{"Skin/", "Skin/TaskSkin/", "Skin/TaskSkin/logo.png", "Kestro",
                                                 "user.txt", "lang/", "lang/upgrade/", "lang/upgrade/zh.txt",
                                                 "Skin/\xd5\x5c.xml"}));
  EXPECT_EQ(ReadFileBytes(target / "Skin/TaskSkin/logo.png"), big);
  EXPECT_EQ(ReadFileBytes(target / "user.txt"), "short");
  platform::fs::FileStatus replaced = StatusOf(target / "user.txt");
  EXPECT_TRUE(replaced.ownerWritable) << "read-only is cleared";
  std::tm made{};  // the entries' time, local time where the archive was made
  made.tm_year = 2024 - 1900;
  made.tm_mday = 2;
  made.tm_hour = 12;
  made.tm_min = 30;
  made.tm_isdst = -1;
  EXPECT_EQ(replaced.modifiedSeconds, static_cast<std::int64_t>(std::mktime(&made)));
  // The POSIX mode is the host's where it has one.
  platform::fs::FileStatus program = StatusOf(target / "Kestro");
  if (replaced.hostMode != 0) {
    EXPECT_EQ(replaced.hostMode & 0100, 0u);
    EXPECT_NE(program.hostMode & 0100, 0u) << "programs stay runnable";
  }
}

TEST(ExtractArchive, RefusesNamesThatLeaveTheTargetAndWritesTheRest) {
  // "a/../../evil" goes down one level and up two, so a check of the first component alone would
  // miss it.
  const char* hostile[] = {"../evil", "a/../../evil", "/tmp/evil", "\\evil", "C:evil", "c:\\evil",
                           "a\\..\\..\\evil", "..", "a/\x01"};
  for (const char* name : hostile) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(setup::IsSafeEntryName(name));
    TempDir dir;
    std::string archive = dir.File("k.zip");
    ASSERT_TRUE(WriteZip(archive, {{"first.txt", "1"}, {name, "owned"}, {"last.txt", "2"}}));
    // Two levels down, so that "../evil" would land in deep/evil, still inside the temporary
    // folder, where the listing of the whole folder shows it.
    stdfs::path target = dir.path() / "deep/install";
    setup::ExtractResult result = ExtractArchive(archive, target.string());
    EXPECT_EQ(result.status, ExtractStatus::EntryRefused);
    // The name is reported as the archive stores it, not in a cleaned form.
    EXPECT_EQ(result.entry, name);
    EXPECT_EQ(result.problems, 1);
    EXPECT_EQ(Tree(dir.path()), (std::set<std::string>{"k.zip", "deep/", "deep/install/", "deep/install/first.txt",
                                                       "deep/install/last.txt"}));
    EXPECT_FALSE(stdfs::exists("/tmp/evil"));
    EXPECT_FALSE(setup::DescribeExtractResult(result).empty());
  }
  // Two dots are refused only as a whole component; inside a longer name they are ordinary
  // characters.
  for (const char* name : {"a..b", "..a/b", "a/b..", "Skin/TaskSkin/x.png", "dir/"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(setup::IsSafeEntryName(name));
  }
}

TEST(ExtractArchive, ACorruptEntryLeavesTheOldFileAndNoPartialNewOne) {
  TempDir dir;
  std::string archive = dir.File("k.zip");
  // The mismatched CRC shows only once the whole content has been read, so the old file must stay
  // untouched until then.
  ASSERT_TRUE(WriteZip(archive, {{"Dialnet", "new engine", 0644, true},
                                 {"fresh", "never seen before", 0644, true},
                                 {"after", "still written"}}));
  stdfs::path target = dir.path() / "install";
  stdfs::create_directories(target);
  Put(target / "Dialnet", "the working engine");
  setup::ExtractResult result = ExtractArchive(archive, target.string());
  EXPECT_EQ(result.status, ExtractStatus::EntryCorrupt);
  // Two entries fail; the result names the earlier one.
  EXPECT_EQ(result.entry, "Dialnet");
  EXPECT_EQ(result.problems, 2);
  EXPECT_EQ(result.files, 1);
  EXPECT_EQ(Tree(target), (std::set<std::string>{"Dialnet", "after"}));
  EXPECT_EQ(ReadFileBytes(target / "Dialnet"), "the working engine");
  EXPECT_EQ(ReadFileBytes(target / "after"), "still written");
}

TEST(ExtractArchive, AnArchiveOrTargetThatCannotBeUsedWritesNothing) {
  TempDir dir;
  std::string good = dir.File("good.zip");
  ASSERT_TRUE(WriteZip(good, {{"a", "x"}}));
  std::string bytes = ReadFileBytes(good);
  // A ZIP without a comment ends in a 22-byte end record, so cutting 10 bytes leaves that record
  // incomplete.
  Put(dir.path() / "cut.zip", bytes.substr(0, bytes.size() - 10));  // its directory is gone
  Put(dir.path() / "text.zip", "not an archive");
  Put(dir.path() / "file", "blocks a folder");
  struct Case {
    std::string archive;
    std::string target;
    ExtractStatus status;
  } cases[] = {
      {dir.File("missing.zip"), dir.File("t1"), ExtractStatus::ArchiveUnreadable},
      {dir.File("text.zip"), dir.File("t3"), ExtractStatus::ArchiveUnreadable},
      {good, dir.File("file/t4"), ExtractStatus::TargetUnwritable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive + " -> " + c.target);
    setup::ExtractResult result = ExtractArchive(c.archive, c.target);
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.Succeeded());
    // An unreadable archive must be noticed before the target folder is made.
    EXPECT_FALSE(stdfs::exists(c.target));
  }
  // An archive cut short is no success, and no entry of it is written.
  setup::ExtractResult cut = ExtractArchive(dir.File("cut.zip"), dir.File("t2"));
  // The status is left open here; only the failure and the absence of files are fixed.
  EXPECT_FALSE(cut.Succeeded());
  EXPECT_EQ(cut.files, 0);
  EXPECT_FALSE(stdfs::exists(dir.path() / "t2/a"));

  // A file where the archive wants a folder: that entry fails, the others are written.
  ASSERT_TRUE(WriteZip(good, {{"Skin/a.xml", "x"}, {"b", "y"}}));
  // The archive has no entry for Skin itself, so the extraction must make that folder for a.xml,
  // and the file of that name prevents it.
  stdfs::create_directories(dir.path() / "t5");
  Put(dir.path() / "t5/Skin", "a file");
  setup::ExtractResult blocked = ExtractArchive(good, dir.File("t5"));
  EXPECT_EQ(blocked.status, ExtractStatus::FileUnwritable);
  EXPECT_EQ(blocked.entry, "Skin/a.xml");
  EXPECT_EQ(ReadFileBytes(dir.path() / "t5/b"), "y");
}

// An entry of a method the reader does not know is not written and the next ones are; an
// entry whose local header is not where the directory says stops the extraction there.
TEST(ExtractArchive, GoesOnAfterAnUnknownMethodAndStopsAtAnUnreadableHeader) {
  TempDir dir;
  std::string bytes = setup_testing::ZipBytes({{"bzip2", "x"}, {"kept", "k"}, {"lost", "y"}, {"never", "z"}});
  setup_testing::Put16(bytes, setup_testing::CentralRecord(bytes, 0) + 10, 12);
  setup_testing::Put32(bytes, setup_testing::CentralRecord(bytes, 2) + 42, 3);
  Put(dir.path() / "k.zip", bytes);
  setup::ExtractResult result = ExtractArchive(dir.File("k.zip"), dir.File("t"));
  EXPECT_EQ(result.status, ExtractStatus::EntryCorrupt);
  EXPECT_EQ(result.entry, "bzip2");
  EXPECT_EQ(result.problems, 2);
  EXPECT_EQ(result.files, 1);
  EXPECT_EQ(Tree(dir.path() / "t"), (std::set<std::string>{"kept"}));
}

}  // namespace
