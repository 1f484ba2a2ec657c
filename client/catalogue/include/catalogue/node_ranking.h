// Node ranking: one score per node from its latency, level, load, carrier and area weight,
// and the rows the node lists show, highest score first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/records.h"

namespace catalogue {

// One ranked node: nine texts.
using NodeRow = std::vector<std::string>;
enum NodeRowField : std::size_t {
  kRowServerName,
  kRowServerIp,   // the address an acceleration run dials
  kRowRank,
  kRowLatencyText,  // "35ms" or "NoPing"
  kRowLossText,     // "0%" or "100%"
  kRowLoadText,     // the load without its last character; "100" is a full node
  kRowScore,
  kRowId,
  kRowAreaWeight,
  kNodeRowFieldCount
};

// The rank texts of the two node lists.
inline constexpr int kSuperRank = 100;
inline constexpr int kAdvancedRank = 50;
inline constexpr int kFullLoad = 100;

struct RankedNodes {
  std::vector<NodeRow> all;       // every row, highest score first
  std::vector<NodeRow> super;     // rank 100, highest score first, the first three shuffled
  std::vector<NodeRow> advanced;  // rank 50, the same way
};

// The score of one probed record (its latency appended) for the user's `carrierCode`.
// Numbers are read as atoi reads them; arithmetic wraps as 32-bit signed arithmetic does.
int NodeScore(const NodeRecord& record, std::string_view carrierCode);

// Rows for the records, in the three lists. Records shorter than a probed record count
// their missing texts as empty.
RankedNodes RankNodes(const std::vector<NodeRecord>& records, std::string_view carrierCode);

}  // namespace catalogue
