// Files and folders as every host has them: the same cases run on Linux and on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = platform::fs;
using testing_support::TempDir;

// The parent is created first because CreateDirectory makes one level only. The final count
// catches a wrong split: were the trail byte taken as a separator, the folder would not appear as
// the single name 誠, which is looked up through std::filesystem rather than through the module
// under test.
TEST(Fs, BackslashesSeparateFoldersAndGbkTrailBytesDoNot) {
  TempDir dir;
  // 誠 is D5 5C in GBK: its trail byte is a backslash, yet it names one folder.
  std::string name = dir.File("") + "a\\誠";
  ASSERT_TRUE(fs::CreateDirectory(dir.File("a")));
  ASSERT_TRUE(fs::CreateDirectory(name));
  EXPECT_TRUE(fs::IsDirectory(name));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a" / u8"誠"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "a"),
                          std::filesystem::directory_iterator()), 1);
}

TEST(Fs, FileOperationsReportWhatHappened) {
  TempDir dir;
  std::string file = dir.File("x.log");
  EXPECT_FALSE(fs::Exists(file));
  // Deleting a missing file must report failure, and the first append below must then create the
  // file.
  EXPECT_FALSE(fs::DeleteFile(file));
  ASSERT_TRUE(fs::AppendToFile(file, "one\r\n"));
  ASSERT_TRUE(fs::AppendToFile(file, "two\r\n"));
  EXPECT_EQ(testing_support::ReadFileBytes(file), "one\r\ntwo\r\n");
  EXPECT_TRUE(fs::Exists(file));
  EXPECT_FALSE(fs::IsDirectory(file));
  EXPECT_FALSE(fs::CreateDirectory(file)) << "something exists there";
  ASSERT_TRUE(fs::TruncateFile(file));
  EXPECT_EQ(testing_support::ReadFileBytes(file), "");
  EXPECT_TRUE(fs::DeleteFile(file));
  EXPECT_FALSE(fs::Exists(file));
  EXPECT_FALSE(fs::AppendToFile(dir.File("missing/x.log"), "lost")) << "folder missing";
  EXPECT_FALSE(fs::CreateDirectory(dir.File("missing/child"))) << "parent missing";
}

// The size check finds lost appends: 702 bytes a line, 8 writers and 200 lines each make 1,123,200
// bytes. The comparison at 702-byte steps then finds lines that were mixed into one another. The
// writers ignore the result of AppendToFile, so a failed append shows up only as a short file.
TEST(Fs, AppendsFromManyThreadsStayWhole) {
  TempDir dir;
  std::string file = dir.File("lines.log");
  const std::string line = std::string(700, 'x') + "\r\n";
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t) {
    writers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) fs::AppendToFile(file, line);
    });
  }
  for (auto& w : writers) w.join();
  std::string all = testing_support::ReadFileBytes(file);
  ASSERT_EQ(all.size(), line.size() * 8 * 200);
  for (size_t at = 0; at < all.size(); at += line.size()) {
    ASSERT_EQ(all.compare(at, line.size(), line), 0) << "line at byte " << at;
  }
}

TEST(Fs, ReplacementAppearsOnlyWhenCommittedWithItsTime) {
  TempDir dir;
  std::string file = dir.File("Kestro.exe");
  // The temporary stream closes at the end of the statement, so the old bytes are in the file
  // before a replacement is opened.
  std::ofstream(file, std::ios::binary) << "the old, longer content";
  {
    // The inner scope matters: the replacement is destroyed without Commit, which must leave the
    // target unchanged and remove whatever was written beside it.
    fs::FileReplacement abandoned(file);
    ASSERT_TRUE(abandoned.Ok());
    ASSERT_TRUE(abandoned.Write("half"));
  }
  EXPECT_EQ(testing_support::ReadFileBytes(file), "the old, longer content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "nothing left beside it";

  fs::FileReplacement replacement(file);
  ASSERT_TRUE(replacement.Write("new"));
  // The explicit length keeps the NUL, which a plain literal would end at. With "new" this gives 5
  // bytes, shorter than the old 23, so a leftover tail would show.
  ASSERT_TRUE(replacement.Write(std::string("\0!", 2)));
  ASSERT_TRUE(replacement.Commit(1700000000, true));
  EXPECT_EQ(testing_support::ReadFileBytes(file), std::string("new\0!", 5));
  auto status = fs::StatusOf(file);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->regular);
  EXPECT_EQ(status->size, 5u);
  EXPECT_EQ(status->modifiedSeconds, 1700000000);

  EXPECT_FALSE(fs::FileReplacement(dir.File("no/such/file")).Ok());
  ASSERT_TRUE(fs::CreateDirectory(dir.File("folder")));
  {
    // Destroying this refused replacement before the last count lets that count cover its
    // leftovers too.
    fs::FileReplacement overFolder(dir.File("folder"));
    EXPECT_FALSE(overFolder.Commit(1700000000, false)) << "a folder is never replaced";
  }
  EXPECT_TRUE(fs::IsDirectory(dir.File("folder")));

  ASSERT_TRUE(fs::WriteFile(file, "whole"));
  EXPECT_EQ(testing_support::ReadFileBytes(file), "whole");
  // The two entries are the target file and "folder".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file stays";
}

}  // namespace
