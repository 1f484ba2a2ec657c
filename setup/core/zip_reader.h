// Reads a ZIP archive held in memory: the central directory in archive order, each entry's
// local header, and its stored or deflated data, checked against the entry's CRC-32 and
// sizes. Names are the bytes the archive stores (the product archive's are ANSI). Every field
// is checked against the bytes it must lie in before it is used. Not read: Zip64 (more than
// 65535 entries or 4 GiB), archives spanning disks, enciphered entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace setup::zip {

// Longer names are taken for a broken directory.
constexpr std::size_t kMaxNameBytes = 1024;

// One record of the central directory.
struct Entry {
  std::string name;            // as stored, at most kMaxNameBytes
  std::uint16_t madeBy = 0;    // "version made by": the host that made it in the high byte
  std::uint16_t flags = 0;     // general-purpose bits
  std::uint16_t method = 0;    // 0 stored, 8 deflated
  std::uint16_t dosTime = 0;   // modification time, local time of the maker
  std::uint16_t dosDate = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;      // uncompressed
  std::uint32_t externalAttributes = 0;  // the maker's host mode above, DOS attributes below
  std::uint32_t localHeaderOffset = 0;
};

class Archive {
 public:
  // The archive in `bytes`, which must outlive it and everything read from it; nothing when
  // `bytes` holds no end-of-directory record whose directory lies inside them.
  static std::optional<Archive> Open(std::string_view bytes);

  std::size_t EntryCount() const { return count_; }
  std::string_view Bytes() const { return bytes_; }

  // Walks the directory from its first record.
  class Walk {
   public:
    explicit Walk(const Archive& archive) : archive_(archive) {}
    // Fills `entry` with the next record and answers true; false after the last one, or at a
    // record that does not fit the directory (Broken() then answers true).
    bool Next(Entry& entry);
    bool Broken() const { return broken_; }

   private:
    const Archive& archive_;
    std::size_t offset_ = 0;
    std::size_t index_ = 0;
    bool broken_ = false;
  };

 private:
  Archive(std::string_view bytes, std::string_view directory, std::size_t count)
      : bytes_(bytes), directory_(directory), count_(count) {}

  std::string_view bytes_;
  std::string_view directory_;
  std::size_t count_;
};

// An entry's content, piece by piece.
class EntryData {
 public:
  enum class Status {
    More,        // Read gives the next piece
    Done,        // all of the content came, with the entry's size and CRC
    Unreadable,  // the local header or the data does not lie inside the archive
    Corrupt,     // the data does not inflate, or does not match the entry's size or CRC; or
                 // its method or encipherment is one this reader does not know
  };

  EntryData(const Archive& archive, const Entry& entry);
  ~EntryData();
  EntryData(const EntryData&) = delete;
  EntryData& operator=(const EntryData&) = delete;

  // More before the first Read when the entry can be read.
  Status status() const { return status_; }

  // Sets `piece` to the next bytes of the content (valid until the next call) and answers
  // More; at the end answers Done, or Corrupt when the content was not what the entry says.
  Status Read(std::string_view& piece);

 private:
  Status Finish();
  Status Inflate(std::string_view& piece);

  struct Inflater;
  Entry entry_;
  std::string_view data_;  // the compressed bytes
  std::size_t taken_ = 0;  // of data_, for stored entries
  std::uint64_t produced_ = 0;
  std::uint32_t crc_ = 0;
  std::unique_ptr<Inflater> inflater_;
  Status status_ = Status::More;
};

}  // namespace setup::zip
