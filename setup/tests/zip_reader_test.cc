#include "zip_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/files.h"
#include "zip_writer.h"

namespace {

using setup::zip::Archive;
using setup::zip::Entry;
using setup::zip::EntryData;
using setup_testing::CentralRecord;
using setup_testing::LocalHeader;
using setup_testing::Put16;
using setup_testing::Put32;
using setup_testing::ZipBytes;
using Status = EntryData::Status;

const std::string kFixtures = KESTRO_SETUP_FIXTURES;

struct Read {
  Status status = Status::More;
  std::string content;
  std::size_t largestPiece = 0;
};

Read ReadAll(const Archive& archive, const Entry& entry) {
  Read read;
  EntryData data(archive, entry);
  std::string_view piece;
  while ((read.status = data.Read(piece)) == Status::More) {
    read.content.append(piece);
    read.largestPiece = std::max(read.largestPiece, piece.size());
  }
  return read;
}

std::vector<Entry> Entries(const Archive& archive, bool* broken = nullptr) {
  std::vector<Entry> entries;
  Archive::Walk walk(archive);
  for (Entry entry; walk.Next(entry);) entries.push_back(entry);
  if (broken != nullptr) *broken = walk.Broken();
  return entries;
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  return bytes;
}

// Archives made by another program: Info-ZIP's zip, once to a file (stored entries, a folder,
// a GBK name, a comment at the end) and once to a pipe (deflated, with data descriptors).
TEST(ZipReader, ReadsArchivesOfAnotherMaker) {
  struct Case {
    const char* file;
    std::vector<std::string> names;
    std::uint16_t flags;
  } cases[] = {
      {"infozip.zip", {"a.txt", "Skin/", "Skin/r.bin", "Skin/\xd6\xd0.xml"}, 0},
      {"infozip_streamed.zip", {"a.txt", "Skin/r.bin"}, 0x0008},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes = testing_support::ReadFileBytes(kFixtures + "/" + c.file);
    std::optional<Archive> archive = Archive::Open(bytes);
    ASSERT_TRUE(archive);
    bool broken = true;
    std::vector<Entry> entries = Entries(*archive, &broken);
    EXPECT_FALSE(broken);
    ASSERT_EQ(entries.size(), c.names.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(entries[i].name);
      EXPECT_EQ(entries[i].name, c.names[i]);
      EXPECT_EQ(entries[i].flags & 0x0008, c.flags);
      Read read = ReadAll(*archive, entries[i]);
      EXPECT_EQ(read.status, Status::Done);  // sizes and the maker's CRC agree
      EXPECT_EQ(read.content.size(), entries[i].size);
    }
    EXPECT_EQ(ReadAll(*archive, entries[0]).content, "hello world\n");
  }
}

TEST(ZipReader, ReadsStoredDeflatedAndDescribedEntriesWhole) {
  std::string big = Pattern(1 << 20);
  std::vector<setup_testing::ZipEntry> made = {
      {"big.bin", big},
      {"stored.bin", big.substr(0, 300000), 0644, false, true},
      {"described.bin", big.substr(7, 70000), 0644, false, false, true},
      {"stored-described", "abc", 0644, false, true, true},
      {"empty", ""},
  };
  std::string bytes = ZipBytes(made, "a comment at the end");
  std::optional<Archive> archive = Archive::Open(bytes);
  ASSERT_TRUE(archive);
  std::vector<Entry> entries = Entries(*archive);
  ASSERT_EQ(entries.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i].name);
    EXPECT_EQ(entries[i].name, made[i].name);
    Read read = ReadAll(*archive, entries[i]);
    EXPECT_EQ(read.status, Status::Done);
    EXPECT_EQ(read.content, made[i].content);
    EXPECT_LE(read.largestPiece, 256u * 1024) << "pieces are bounded";
  }
}

// An archive whose directory or headers lie, field by field.
TEST(ZipReader, RefusesWhatDoesNotLieInsideTheArchive) {
  const std::string content = Pattern(5000);
  const std::string base = ZipBytes({{"first", content}, {"second", "kept"}});
  const std::size_t central = CentralRecord(base, 0);
  const std::size_t local = LocalHeader(base, 0);
  const std::size_t end = base.size() - 22;
  enum class Where { Open, Walk, Data };
  struct Patch {
    std::size_t at;
    int width;
    std::uint32_t value;
  };
  // The directory's size, CRC and compressed size are set in the local header too (local
  // + 14, 18, 22), so that the data itself is checked, not the headers' agreement.
  struct Case {
    const char* what;
    std::vector<Patch> patches;
    Where where;    // the step that refuses
    Status status;  // for Where::Data
  } cases[] = {
      {"size smaller than the content", {{central + 24, 32, 4999}, {local + 22, 32, 4999}}, Where::Data, Status::Corrupt},
      {"size larger than the content", {{central + 24, 32, 5001}, {local + 22, 32, 5001}}, Where::Data, Status::Corrupt},
      {"CRC of other bytes", {{central + 16, 32, 0x12345678}, {local + 14, 32, 0x12345678}}, Where::Data, Status::Corrupt},
      {"deflated data cut short", {{central + 20, 32, 100}, {local + 18, 32, 100}}, Where::Data, Status::Corrupt},
      {"deflated data damaged", {{local + 30 + 5, 32, 0xFFFFFFFF}}, Where::Data, Status::Corrupt},
      {"local header with another CRC", {{local + 14, 32, 1}}, Where::Data, Status::Corrupt},
      {"compressed size past the end", {{central + 20, 32, 0x7FFFFFF0}}, Where::Data, Status::Unreadable},
      {"local header past the end", {{central + 42, 32, 0x7FFFFFF0}}, Where::Data, Status::Unreadable},
      {"local header at no header", {{central + 42, 32, 1}}, Where::Data, Status::Unreadable},
      {"local name running past the end", {{local + 26, 16, 0xFFFF}}, Where::Data, Status::Unreadable},
      {"method this reader does not know", {{central + 10, 16, 12}}, Where::Data, Status::Corrupt},
      {"enciphered", {{central + 8, 16, 0x0001}}, Where::Data, Status::Corrupt},
      {"stored with two sizes", {{central + 10, 16, 0}}, Where::Data, Status::Corrupt},
      {"name longer than the bound", {{central + 28, 16, 1025}}, Where::Walk, Status::More},
      {"name running past the directory", {{central + 28, 16, 0xFFF0}}, Where::Walk, Status::More},
      {"entry on another disk", {{central + 34, 16, 1}}, Where::Walk, Status::More},
      {"no directory record", {{central, 32, 0}}, Where::Walk, Status::More},
      {"Zip64 size", {{central + 24, 32, 0xFFFFFFFF}}, Where::Walk, Status::More},
      {"directory past the end record", {{end + 16, 32, static_cast<std::uint32_t>(end - 10)}}, Where::Open, Status::More},
      {"directory larger than the file", {{end + 12, 32, 0x7FFFFFFF}}, Where::Open, Status::More},
      {"entries on other disks", {{end + 8, 16, 1}}, Where::Open, Status::More},
      {"second disk", {{end + 4, 16, 1}}, Where::Open, Status::More},
      {"Zip64 count", {{end + 10, 16, 0xFFFF}}, Where::Open, Status::More},
      {"comment running past the end", {{end + 20, 16, 1}}, Where::Open, Status::More},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = base;
    for (const Patch& patch : c.patches) {
      if (patch.width == 16) {
        Put16(bytes, patch.at, static_cast<std::uint16_t>(patch.value));
      } else {
        Put32(bytes, patch.at, patch.value);
      }
    }
    std::optional<Archive> archive = Archive::Open(bytes);
    if (c.where == Where::Open) {
      EXPECT_FALSE(archive);
      continue;
    }
    ASSERT_TRUE(archive);
    bool broken = false;
    std::vector<Entry> entries = Entries(*archive, &broken);
    if (c.where == Where::Walk) {
      EXPECT_TRUE(broken);
      EXPECT_TRUE(entries.empty());
      continue;
    }
    EXPECT_FALSE(broken);
    ASSERT_EQ(entries.size(), 2u);
    Read read = ReadAll(*archive, entries[0]);
    EXPECT_EQ(read.status, c.status);
    EXPECT_LE(read.content.size(), std::min<std::size_t>(entries[0].size, content.size()))
        << "never more than the entry announces";
    EXPECT_EQ(ReadAll(*archive, entries[1]).content, "kept") << "the next entry is still read";
  }
  EXPECT_FALSE(Archive::Open(base.substr(0, 21)));
  EXPECT_FALSE(Archive::Open(""));
}

}  // namespace
