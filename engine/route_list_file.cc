/*
 * Reads the route list into a sorted map, deciphering each line on its own and splitting the
 * result at spaces. A line without a destination is skipped and the rest are still read.
 */
#include "route_list_file.h"

#include <algorithm>
#include <string_view>

#include "platform/fs.h"

namespace engine {

std::map<std::string, std::string> ReadRouteListFile(const std::string& path, common::TripleDesEntry entry,
                                                     const common::CipherKey& key) {
  // A line holds at most this many characters; the rest of a longer one is no address.
  constexpr std::size_t kMaxLine = 1023;
  std::map<std::string, std::string> blocks;
  std::string content;
  if (entry == nullptr || !platform::fs::ReadFile(path, content)) return blocks;

  std::string_view rest = content;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    // A last line without a newline gives npos, which the minimum also cuts to 1023.
    std::string_view line = rest.substr(0, std::min(end, kMaxLine));
    // Drops the whole line, so the tail of a long one is not read as another block.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);

    std::string plain = common::DecipherListLine(entry, key, line);
    std::string_view text = plain;
    std::size_t space = text.find(' ');
    std::string_view destination = text.substr(0, space);
    if (destination.empty()) continue;
    std::string_view mask = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    mask = mask.substr(0, mask.find(' '));
    blocks.emplace(destination, mask);
  }
  return blocks;
}

}  // namespace engine
