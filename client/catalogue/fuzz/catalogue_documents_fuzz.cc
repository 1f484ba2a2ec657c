// The three catalogue readers on arbitrary text: none may crash, overrun or descend without
// bound, and every record they give holds all of its positions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "documents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view document(reinterpret_cast<const char*>(data), size);
  if (auto games = catalogue::ParseGameCatalogue(document)) {
    for (const auto& game : *games) {
      if (game.size() != catalogue::kGameFieldCount || game[catalogue::kGameId].size() > catalogue::kMaxGameIdLength ||
          game[catalogue::kGid].size() > catalogue::kMaxGameIdLength) {
        std::abort();
      }
    }
  }
  if (auto directory = catalogue::ParseNodeDirectory(document)) {
    for (const auto& [id, node] : *directory) {
      if (id.empty() || node.size() != catalogue::kDirectoryFieldCount || node[catalogue::kNodeId] != id) std::abort();
    }
  }
  if (auto load = catalogue::ParseLoadTable(document)) {
    for (const auto& [id, entry] : *load) {
      if (id.empty() || entry.size() != catalogue::kLoadFieldCount || entry[catalogue::kLoadId] != id) std::abort();
    }
  }
  return 0;
}
