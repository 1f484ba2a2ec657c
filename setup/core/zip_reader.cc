#include "zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace setup::zip {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::size_t kLocalFixed = 30;
constexpr std::size_t kCentralFixed = 46;
constexpr std::size_t kEndFixed = 22;
constexpr std::size_t kMaxComment = 0xFFFF;
// What the end record and the directory say when the real value is in a Zip64 record.
constexpr std::uint16_t kZip64Count = 0xFFFF;
constexpr std::uint32_t kZip64Size = 0xFFFFFFFF;

constexpr std::uint16_t kEnciphered = 0x0001;
constexpr std::uint16_t kDataDescriptor = 0x0008;
constexpr std::uint16_t kStrongEncipherment = 0x0040;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

constexpr std::size_t kPiece = 256 * 1024;

// Little-endian fields; the caller has checked that they lie inside `bytes`.
std::uint16_t U16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t U32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(U16(bytes, at)) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

bool Fits(std::string_view bytes, std::size_t at, std::size_t length) {
  return at <= bytes.size() && length <= bytes.size() - at;
}

}  // namespace

std::optional<Archive> Archive::Open(std::string_view bytes) {
  if (bytes.size() < kEndFixed) return std::nullopt;
  // The end record is the last thing in the file but its comment; seek it from the end.
  std::size_t last = bytes.size() - kEndFixed;
  std::size_t first = last > kMaxComment ? last - kMaxComment : 0;
  for (std::size_t at = last + 1; at-- > first;) {
    if (U32(bytes, at) != kEndSignature || !Fits(bytes, at + kEndFixed, U16(bytes, at + 20))) continue;
    std::uint16_t disk = U16(bytes, at + 4);
    std::uint16_t directoryDisk = U16(bytes, at + 6);
    std::uint16_t onThisDisk = U16(bytes, at + 8);
    std::uint16_t count = U16(bytes, at + 10);
    std::uint32_t size = U32(bytes, at + 12);
    std::uint32_t offset = U32(bytes, at + 16);
    if (disk != 0 || directoryDisk != 0 || onThisDisk != count) return std::nullopt;
    if (count == kZip64Count || size == kZip64Size || offset == kZip64Size) return std::nullopt;
    if (offset > at || size > at - offset) return std::nullopt;
    return Archive(bytes, bytes.substr(offset, size), count);
  }
  return std::nullopt;
}

bool Archive::Walk::Next(Entry& entry) {
  if (broken_ || index_ == archive_.count_) return false;
  std::string_view directory = archive_.directory_;
  std::size_t at = offset_;
  if (!Fits(directory, at, kCentralFixed) || U32(directory, at) != kCentralSignature) {
    broken_ = true;
    return false;
  }
  std::size_t nameLength = U16(directory, at + 28);
  std::size_t record = kCentralFixed + nameLength + U16(directory, at + 30) + U16(directory, at + 32);
  entry.compressedSize = U32(directory, at + 20);
  entry.size = U32(directory, at + 24);
  entry.localHeaderOffset = U32(directory, at + 42);
  if (!Fits(directory, at, record) || nameLength > kMaxNameBytes || U16(directory, at + 34) != 0 ||
      entry.compressedSize == kZip64Size || entry.size == kZip64Size || entry.localHeaderOffset == kZip64Size) {
    broken_ = true;
    return false;
  }
  entry.madeBy = U16(directory, at + 4);
  entry.flags = U16(directory, at + 8);
  entry.method = U16(directory, at + 10);
  entry.dosTime = U16(directory, at + 12);
  entry.dosDate = U16(directory, at + 14);
  entry.crc = U32(directory, at + 16);
  entry.externalAttributes = U32(directory, at + 38);
  entry.name.assign(directory.substr(at + kCentralFixed, nameLength));
  offset_ = at + record;
  ++index_;
  return true;
}

struct EntryData::Inflater {
  z_stream stream{};
  std::vector<unsigned char> buffer = std::vector<unsigned char>(kPiece);
  bool ended = false;
  ~Inflater() { inflateEnd(&stream); }
};

EntryData::EntryData(const Archive& archive, const Entry& entry) : entry_(entry) {
  std::string_view bytes = archive.Bytes();
  std::size_t at = entry.localHeaderOffset;
  if (!Fits(bytes, at, kLocalFixed) || U32(bytes, at) != kLocalSignature) {
    status_ = Status::Unreadable;
    return;
  }
  std::size_t start = at + kLocalFixed;
  std::size_t skipped = static_cast<std::size_t>(U16(bytes, at + 26)) + U16(bytes, at + 28);
  if (!Fits(bytes, start, skipped) || !Fits(bytes, start + skipped, entry.compressedSize)) {
    status_ = Status::Unreadable;
    return;
  }
  data_ = bytes.substr(start + skipped, entry.compressedSize);
  // Without a data descriptor the local header repeats the directory's CRC and sizes; with
  // one it holds zeros and the directory's values hold.
  bool describedAfter = (U16(bytes, at + 6) & kDataDescriptor) != 0;
  bool headersAgree = describedAfter || (U32(bytes, at + 14) == entry.crc &&
                                         U32(bytes, at + 18) == entry.compressedSize &&
                                         U32(bytes, at + 22) == entry.size);
  bool known = (entry.flags & (kEnciphered | kStrongEncipherment)) == 0 &&
               (entry.method == kDeflated || (entry.method == kStored && entry.compressedSize == entry.size));
  if (!headersAgree || !known) {
    status_ = Status::Corrupt;
    return;
  }
  if (entry.method == kDeflated) {
    inflater_ = std::make_unique<Inflater>();
    // Raw deflate: the archive's entries carry no zlib header.
    if (inflateInit2(&inflater_->stream, -MAX_WBITS) != Z_OK) {
      inflater_.reset();
      status_ = Status::Corrupt;
      return;
    }
    inflater_->stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data_.data()));
    inflater_->stream.avail_in = static_cast<uInt>(data_.size());
  }
}

EntryData::~EntryData() = default;

EntryData::Status EntryData::Read(std::string_view& piece) {
  if (status_ != Status::More) return status_;
  if (inflater_) {
    status_ = Inflate(piece);
  } else {
    piece = data_.substr(taken_, kPiece);
    taken_ += piece.size();
    status_ = piece.empty() ? Finish() : Status::More;
  }
  if (status_ == Status::More) {
    produced_ += piece.size();
    // More than the entry announces is never handed out.
    if (produced_ > entry_.size) return status_ = Status::Corrupt;
    crc_ = static_cast<std::uint32_t>(
        crc32(crc_, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size())));
  }
  return status_;
}

EntryData::Status EntryData::Inflate(std::string_view& piece) {
  z_stream& stream = inflater_->stream;
  while (!inflater_->ended) {
    stream.next_out = inflater_->buffer.data();
    stream.avail_out = static_cast<uInt>(inflater_->buffer.size());
    int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      inflater_->ended = true;
    } else if (result != Z_OK) {
      return Status::Corrupt;  // a broken stream, or its data ends before the stream does
    }
    std::size_t got = inflater_->buffer.size() - stream.avail_out;
    if (got > 0) {
      piece = std::string_view(reinterpret_cast<const char*>(inflater_->buffer.data()), got);
      return Status::More;
    }
  }
  return Finish();
}

EntryData::Status EntryData::Finish() {
  return produced_ == entry_.size && crc_ == entry_.crc ? Status::Done : Status::Corrupt;
}

}  // namespace setup::zip
