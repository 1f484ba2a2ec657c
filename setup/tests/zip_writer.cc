/*
 * Writes test archives entry by entry through minizip, taking the raw path for entries that need a
 * false CRC.
 */
#include "zip_writer.h"

#include <minizip/zip.h>
#include <zlib.h>

namespace setup_testing {

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    zip_fileinfo info{};
    info.tmz_date = {0, 30, 12, 2, 0, 2024};  // 2024-01-02 12:30:00 local time
    bool folder = !entry.name.empty() && entry.name.back() == '/';
    // The upper 16 bits hold the POSIX mode with its file type, the lower ones the DOS attributes:
    // a 0755 folder gives 040755 above and 0x10 below.
    info.external_fa = (static_cast<uLong>(entry.mode | (folder ? 040000 : 0100000)) << 16) | (folder ? 0x10 : 0);
    // In raw mode minizip takes size and CRC from the closing call instead of computing them.
    int raw = entry.wrongCrc ? 1 : 0;
    int method = entry.wrongCrc || folder ? 0 : Z_DEFLATED;
    ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                       Z_DEFAULT_COMPRESSION, raw, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                       (3 << 8) | 20, 0, 0) == ZIP_OK;
    if (!entry.content.empty()) {
      ok = ok && zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())) == ZIP_OK;
    }
    if (entry.wrongCrc) {
      uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), static_cast<uInt>(entry.content.size()));
      // Flipping one bit guarantees a mismatch. Closing comes before `ok`, so it runs after a
      // failed write too.
      ok = zipCloseFileInZipRaw64(zip, entry.content.size(), crc ^ 1) == ZIP_OK && ok;
    } else {
      ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace setup_testing
