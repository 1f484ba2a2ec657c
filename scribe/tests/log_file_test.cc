/*
 * Runs ScribeInfo and EmptyLogFile on real files in a temporary folder that LogFolderTest makes
 * for each test. What was written is read back as raw bytes and cut into lines by LogLines, which
 * also fails a log that does not end with CRLF; SplitStamp then parts the stamp from the message.
 * Only the first test looks at the stamp's value; the others compare messages, file sizes or the
 * number of entries in the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "log_folder.h"
#include "platform/clock.h"
#include "scribe/scribe.h"
#include "stamp.h"

namespace {

using scribe::testing::LogFolderTest;
using scribe::testing::LogLines;
using testing_support::ReadFileBytes;

// Splits a log line into its time stamp and its message; a failure when it has no stamp.
std::pair<std::string, std::string> SplitStamp(const std::string& line) {
  if (!scribe::testing::StartsWithStamp(line)) {
    ADD_FAILURE() << "no time stamp at the start of: " << line;
    // The failure is not fatal: the caller goes on with two empty strings.
    return {};
  }
  // The stamp takes 24 bytes and the message follows with no space between: "[2026-03-14
  // 09:05:07:04]first" gives "first" from byte 24 on.
  const std::size_t length = scribe::testing::kStampShape.size();
  return {line.substr(0, length), line.substr(length)};
}

class ScribeInfoTest : public LogFolderTest {
 protected:
  std::string LogPath() const { return (RootPath() / "Acc.log").string(); }
};

TEST_F(ScribeInfoTest, WritesStampMessageAndCrlf) {
  // The stamp ScribeInfo takes must lie between this one and `after`. Comparing them as text works
  // because the fields have fixed widths and run from the year down to the hundredths.
  const std::string before = scribe::FormatStamp(platform::clock::Now());
  ScribeInfo(Root().c_str(), "Acc.log", "Mode%d 正在创建拨号. (Entry:%s)", 1, "Kestro");
  const std::string after = scribe::FormatStamp(platform::clock::Now());

  const auto lines = LogLines(ReadFileBytes(LogPath()));
  ASSERT_EQ(lines.size(), 1u);
  const auto [stamp, message] = SplitStamp(lines[0]);
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
  // 正在创建拨号 in GBK, byte for byte as the log viewer reads it.
  EXPECT_EQ(message, "Mode1 \xD5\xFD\xD4\xDA\xB4\xB4\xBD\xA8\xB2\xA6\xBA\xC5. (Entry:Kestro)");
}

TEST_F(ScribeInfoTest, AppendsAfterWhatIsThere) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before ScribeInfo opens it.
  std::ofstream(LogPath(), std::ios::binary) << "earlier\r\n";

  ScribeInfo(Root().c_str(), "Acc.log", "first");
  ScribeInfo(Root().c_str(), "Acc.log", "%s", "second");

  const auto lines = LogLines(ReadFileBytes(LogPath()));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "earlier");
  EXPECT_EQ(SplitStamp(lines[1]).second, "first");
  EXPECT_EQ(SplitStamp(lines[2]).second, "second");
}

TEST_F(ScribeInfoTest, CutsMessagesAt1023Bytes) {
  struct Case {
    std::size_t length;
    std::size_t kept;
  };
  // The limit counts the message without its stamp and CRLF: 1023 bytes pass whole, 1024 lose
  // their last byte.
  const Case cases[] = {{1022, 1022}, {1023, 1023}, {1024, 1023}, {5000, 1023}};
  std::string text;
  // Running digits show which bytes were kept, where one repeated character would show just how
  // many.
  for (std::size_t i = 0; i < 5000; ++i) text += static_cast<char>('0' + i % 10);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string file = std::to_string(c.length) + ".log";
    ScribeInfo(Root().c_str(), file.c_str(), "%s", text.substr(0, c.length).c_str());

    const auto lines = LogLines(ReadFileBytes(RootPath() / file));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(SplitStamp(lines[0]).second, text.substr(0, c.kept));
  }
}

TEST_F(ScribeInfoTest, JoinsFolderAndFileWithOneSeparator) {
  struct Case {
    const char* name;
    std::string dir;
    std::filesystem::path written;
  };
  // ScribeInfo does not create a missing folder, so the backslash case needs this one in place.
  std::filesystem::create_directory(RootPath() / "logs");
  const Case cases[] = {
      {"plain folder", Root(), RootPath() / "Acc.log"},
      {"folder ending with a separator", Root() + "/", RootPath() / "Acc.log"},
      {"folder with backslashes", Root() + "\\logs", RootPath() / "logs" / "Acc.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two cases write the same file; without this the second would find two lines.
    std::filesystem::remove(c.written);

    ScribeInfo(c.dir.c_str(), "Acc.log", "joined");

    const auto lines = LogLines(ReadFileBytes(c.written));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(SplitStamp(lines[0]).second, "joined");
  }
}

TEST_F(ScribeInfoTest, LosesTheLineQuietlyWithoutItsFolder) {
  ScribeInfo((Root() + "/missing").c_str(), "Acc.log", "lost");

  // Neither the missing folder nor a stray file elsewhere below the root may appear.
  EXPECT_EQ(EntriesBelowRoot(), 0u);
}

class EmptyLogFileTest : public LogFolderTest {};

TEST_F(EmptyLogFileTest, CreatesAnEmptyFile) {
  EmptyLogFile(Root().c_str(), "Acc.log");

  ASSERT_TRUE(std::filesystem::is_regular_file(RootPath() / "Acc.log"));
  EXPECT_EQ(std::filesystem::file_size(RootPath() / "Acc.log"), 0u);
}

TEST_F(EmptyLogFileTest, EmptiesAFullLogSoTheNextLineComesFirst) {
  ScribeInfo(Root().c_str(), "Acc.log", "old");

  EmptyLogFile(Root().c_str(), "Acc.log");
  EXPECT_EQ(std::filesystem::file_size(RootPath() / "Acc.log"), 0u);

  ScribeInfo(Root().c_str(), "Acc.log", "new");
  const auto lines = LogLines(ReadFileBytes(RootPath() / "Acc.log"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(SplitStamp(lines[0]).second, "new");
}

TEST_F(EmptyLogFileTest, DoesNothingWithoutItsFolder) {
  EmptyLogFile((Root() + "/missing").c_str(), "Acc.log");

  EXPECT_EQ(EntriesBelowRoot(), 0u);
}

}  // namespace
