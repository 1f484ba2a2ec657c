#include "zip_writer.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace setup_testing {
namespace {

constexpr std::uint16_t kDosTime = (12 << 11) | (30 << 5);             // 12:30:00
constexpr std::uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 2;  // 2024-01-02
constexpr std::uint16_t kMadeOnPosix = (3 << 8) | 20;

void Add16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Add32(std::string& out, std::uint32_t value) {
  Add16(out, value & 0xFFFF);
  Add16(out, value >> 16);
}

std::string Deflated(const std::string& content) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

std::size_t Find(const std::string& zip, const char* signature, std::size_t index) {
  std::size_t at = 0;
  for (std::size_t seen = 0;; ++seen, ++at) {
    at = zip.find(signature, at, 4);
    if (at == std::string::npos) throw std::out_of_range("no such record");
    if (seen == index) return at;
  }
}

}  // namespace

std::string ZipBytes(const std::vector<ZipEntry>& entries, const std::string& comment) {
  std::string out;
  std::string directory;
  for (const ZipEntry& entry : entries) {
    bool folder = !entry.name.empty() && entry.name.back() == '/';
    bool stored = entry.stored || entry.wrongCrc || folder;
    std::string data = stored ? entry.content : Deflated(entry.content);
    std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), static_cast<uInt>(entry.content.size())));
    if (entry.wrongCrc) crc ^= 1;
    std::uint16_t flags = entry.descriptor ? 0x0008 : 0;
    std::uint16_t method = stored ? 0 : 8;
    std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    auto common = [&](std::string& record, bool local) {
      Add16(record, 20);  // version needed
      Add16(record, flags);
      Add16(record, method);
      Add16(record, kDosTime);
      Add16(record, kDosDate);
      bool zeros = local && entry.descriptor;
      Add32(record, zeros ? 0 : crc);
      Add32(record, zeros ? 0 : static_cast<std::uint32_t>(data.size()));
      Add32(record, zeros ? 0 : static_cast<std::uint32_t>(entry.content.size()));
      Add16(record, static_cast<std::uint32_t>(entry.name.size()));
      Add16(record, 0);  // extra field
    };
    out += "PK\x03\x04";
    common(out, true);
    out += entry.name;
    out += data;
    if (entry.descriptor) {
      out += "PK\x07\x08";
      Add32(out, crc);
      Add32(out, static_cast<std::uint32_t>(data.size()));
      Add32(out, static_cast<std::uint32_t>(entry.content.size()));
    }
    directory += "PK\x01\x02";
    Add16(directory, kMadeOnPosix);
    common(directory, false);
    Add16(directory, 0);  // comment
    Add16(directory, 0);  // disk
    Add16(directory, 0);  // internal attributes
    Add32(directory, (static_cast<std::uint32_t>(entry.mode | (folder ? 040000 : 0100000)) << 16) | (folder ? 0x10 : 0));
    Add32(directory, offset);
    directory += entry.name;
  }
  std::uint32_t directoryAt = static_cast<std::uint32_t>(out.size());
  out += directory;
  out += "PK\x05\x06";
  Add16(out, 0);
  Add16(out, 0);
  Add16(out, static_cast<std::uint32_t>(entries.size()));
  Add16(out, static_cast<std::uint32_t>(entries.size()));
  Add32(out, static_cast<std::uint32_t>(directory.size()));
  Add32(out, directoryAt);
  Add16(out, static_cast<std::uint32_t>(comment.size()));
  out += comment;
  return out;
}

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << ZipBytes(entries);
  return static_cast<bool>(file.flush());
}

std::size_t CentralRecord(const std::string& zip, std::size_t index) { return Find(zip, "PK\x01\x02", index); }

std::size_t LocalHeader(const std::string& zip, std::size_t index) { return Find(zip, "PK\x03\x04", index); }

void Put16(std::string& zip, std::size_t at, std::uint16_t value) {
  zip[at] = static_cast<char>(value & 0xFF);
  zip[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& zip, std::size_t at, std::uint32_t value) {
  Put16(zip, at, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(zip, at + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace setup_testing
