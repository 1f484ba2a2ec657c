// What the demo world reads from the service's fixtures: the addresses it must answer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demo_world {

struct FixtureNode {
  std::string serverAddress;  // `serverip`: the VPN node answers IKE there
  std::string probeAddress;   // `pingip`: a node host answers echoes there
  std::string name;           // `servername` (UTF-8), empty when it has none
  bool operator==(const FixtureNode&) const = default;
};

// The nodes of nodes.xml in document order; an entry without a dotted `serverip` or `pingip`
// is left out (the world answers addresses, not host names).
std::vector<FixtureNode> ReadFixtureNodes(const std::filesystem::path& fixtures);

// An IPv4 range of the catalogue, host byte order, with a contiguous mask.
struct GameRange {
  std::uint32_t network = 0;
  std::uint32_t mask = 0;
  bool Contains(const std::string& dotted) const;
};

// The ranges of games.xml (`route` and `gsroute`: "ADDRESS:MASK" joined by "|"), routes
// first, once each; a malformed address or mask is left out.
std::vector<GameRange> ReadGameRanges(const std::filesystem::path& fixtures);

// One game server per range of ReadGameRanges: its first host address, once each; a range
// without a host address (/31, /32) has none.
std::vector<std::string> ReadGameServers(const std::filesystem::path& fixtures);

}  // namespace demo_world
