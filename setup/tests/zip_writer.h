// Small ZIP archives for tests, made over zlib: deflated or stored entries, folder entries,
// POSIX modes, data descriptors, and entries whose stored CRC lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace setup_testing {

struct ZipEntry {
  std::string name;  // as stored (ANSI); a folder entry ends with '/'
  std::string content;
  unsigned mode = 0644;    // POSIX mode stored beside the name
  bool wrongCrc = false;   // store the content as it is with a CRC that does not match it
  bool stored = false;     // stored as it is rather than deflated
  bool descriptor = false;  // CRC and sizes follow the data; the local header holds zeros
};

// The archive's bytes, entries in the order given, with `comment` at its end.
std::string ZipBytes(const std::vector<ZipEntry>& entries, const std::string& comment = {});

// Writes ZipBytes(entries) to `path`; false when it cannot be written.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

// Where entry `index`'s record of the central directory starts in an archive ZipBytes made,
// and where the fields of a record lie, to make archives that lie.
std::size_t CentralRecord(const std::string& zip, std::size_t index);
std::size_t LocalHeader(const std::string& zip, std::size_t index);
void Put16(std::string& zip, std::size_t at, std::uint16_t value);
void Put32(std::string& zip, std::size_t at, std::uint32_t value);

}  // namespace setup_testing
