// Any bytes either open as an archive or not; every entry of one that opens reads to an end,
// never hands out more than the entry announces, and is done only with exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<setup::zip::Archive> archive = setup::zip::Archive::Open(bytes);
  if (!archive) return 0;
  setup::zip::Archive::Walk walk(*archive);
  std::size_t entries = 0;
  for (setup::zip::Entry entry; walk.Next(entry); ++entries) {
    if (entry.name.size() > setup::zip::kMaxNameBytes) std::abort();
    setup::zip::EntryData content(*archive, entry);
    std::uint64_t got = 0;
    std::string_view piece;
    setup::zip::EntryData::Status status;
    while ((status = content.Read(piece)) == setup::zip::EntryData::Status::More) {
      if (piece.empty()) std::abort();
      got += piece.size();
      if (got > entry.size) std::abort();
    }
    if (status == setup::zip::EntryData::Status::Done && got != entry.size) std::abort();
  }
  if (entries > archive->EntryCount()) std::abort();
  return 0;
}
