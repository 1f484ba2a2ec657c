/*
 * Reads the nodes and the game address ranges from the fixture files nodes.xml and games.xml by
 * plain text search, and derives one server address per range. Entries that do not parse are
 * skipped without an error, so callers have to look for an empty result. Addresses are turned into
 * host-order numbers for masking and arithmetic, and back to dotted text for the caller.
 */
#include "world_fixtures.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "testing/files.h"

namespace demo_world {
namespace {

// Host byte order is what lets masks be compared as numbers and lets `network + 1` mean the next
// address.
std::optional<std::uint32_t> Dotted(const std::string& text) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return std::nullopt;
  return ntohl(parsed.s_addr);
}

std::string Dotted(std::uint32_t address) {
  in_addr out{htonl(address)};
  char text[INET_ADDRSTRLEN] = {};
  return ::inet_ntop(AF_INET, &out, text, sizeof text);
}

// The text of every <tag>…</tag> in `document`, in order.
std::vector<std::string> Elements(const std::string& document, const std::string& tag) {
  std::vector<std::string> found;
  const std::string open = "<" + tag + ">";
  const std::string close = "</" + tag + ">";
  // The search resumes after each closing tag, so an element nested in another of the same tag is
  // not found separately. The tag must match exactly, without attributes: "<route>" does not match
  // inside "<gsroute>".
  for (std::size_t at = document.find(open); at != std::string::npos; at = document.find(open, at)) {
    at += open.size();
    const std::size_t end = document.find(close, at);
    if (end == std::string::npos) break;
    found.push_back(document.substr(at, end - at));
    at = end + close.size();
  }
  return found;
}

// A contiguous netmask, e.g. 255.255.254.0; not 255.0.255.0.
bool IsNetmask(std::uint32_t mask) { return mask != 0 && ((~mask + 1) & ~mask) == 0; }

}  // namespace

std::vector<FixtureNode> ReadFixtureNodes(const std::filesystem::path& fixtures) {
  std::vector<FixtureNode> nodes;
  const std::string document = testing_support::ReadFileBytes(fixtures / "nodes.xml");
  for (const std::string& entry : Elements(document, "server")) {
    const auto servers = Elements(entry, "serverip");
    const auto probes = Elements(entry, "pingip");
    if (servers.size() != 1 || probes.size() != 1 || !Dotted(servers[0]) || !Dotted(probes[0])) continue;
    const auto names = Elements(entry, "servername");
    nodes.push_back({servers[0], probes[0], names.size() == 1 ? names[0] : ""});
  }
  return nodes;
}

bool GameRange::Contains(const std::string& dotted) const {
  const auto address = Dotted(dotted);
  return address && (*address & mask) == network;
}

std::vector<GameRange> ReadGameRanges(const std::filesystem::path& fixtures) {
  std::vector<GameRange> ranges;
  const std::string document = testing_support::ReadFileBytes(fixtures / "games.xml");
  std::vector<std::string> lists = Elements(document, "route");
  for (std::string& list : Elements(document, "gsroute")) lists.push_back(std::move(list));
  for (const std::string& list : lists) {
    std::size_t start = 0;
    while (start <= list.size()) {
      // The last range has no '|' after it; find then gives npos, and min turns that into the end
      // of the list. The next start is size + 1, which ends the loop.
      const std::size_t end = std::min(list.find('|', start), list.size());
      const std::string range = list.substr(start, end - start);
      start = end + 1;
      const std::size_t colon = range.find(':');
      if (colon == std::string::npos) continue;
      const auto address = Dotted(range.substr(0, colon));
      const auto mask = Dotted(range.substr(colon + 1));
      if (!address || !mask || !IsNetmask(*mask)) continue;
      const GameRange found{*address & *mask, *mask};
      const bool known = std::any_of(ranges.begin(), ranges.end(), [&](const GameRange& r) {
        return r.network == found.network && r.mask == found.mask;
      });
      if (!known) ranges.push_back(found);
    }
  }
  return ranges;
}

std::vector<std::string> ReadGameServers(const std::filesystem::path& fixtures) {
  std::vector<std::string> servers;
  for (const GameRange& range : ReadGameRanges(fixtures)) {
    if (range.mask > 0xFFFFFFFCu) continue;  // a /31 or /32: no host past the network address
    const std::string first = Dotted(range.network + 1);
    if (std::find(servers.begin(), servers.end(), first) == servers.end()) servers.push_back(first);
  }
  return servers;
}

}  // namespace demo_world
