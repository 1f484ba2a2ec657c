// Small ZIP archives for tests, made with minizip: deflated or stored entries, folder
// entries, POSIX modes, and entries whose stored CRC lies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setup_testing {

struct ZipEntry {
  std::string name;  // as stored (ANSI); a folder entry ends with '/'
  std::string content;
  unsigned mode = 0644;  // POSIX mode stored beside the name
  bool wrongCrc = false;  // store the content as it is with a CRC that does not match it
};

// Writes the archive; false when it cannot be written.
bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

}  // namespace setup_testing
