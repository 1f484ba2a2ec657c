/*
 * Turns looked-up and probed node records into rows of display text, scores them and sorts them
 * into a full, a super and an advanced list. The score is written into each row as text and read
 * back when sorting, so a row carries all that ordering needs. Sorting has to come before the
 * shuffle, which touches just the first rows of the super and advanced lists; the full list keeps
 * its score order. Texts missing from a record read as empty.
 */
#include "catalogue/node_ranking.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "common/text.h"

namespace catalogue {
namespace {

constexpr int kShuffledRows = 3;

std::string Field(const NodeRecord& record, std::size_t field) {
  return field < record.size() ? record[field] : std::string();
}

// Probing stores 0 for a node without an echo result, which falls outside this range just as 300
// and more do.
bool ValidLatency(int latency) { return latency >= 1 && latency <= 299; }

std::string LoadText(const NodeRecord& record) {
  std::string load = Field(record, kServerLoad);
  // The last character goes whatever it is, so "45%" gives "45"; pop_back on an empty string would
  // be undefined.
  if (!load.empty()) load.pop_back();
  return load;
}

std::string AreaWeight(const NodeRecord& record) {
  std::string weight = Field(record, kAreaWeight);
  return weight.empty() ? "1" : weight;
}

// Sums as the service's 32-bit arithmetic does: wrapping, never undefined.
class Score {
 public:
  void Add(std::int64_t part) { value_ += static_cast<std::uint32_t>(part); }
  int Value() const { return static_cast<int>(value_); }

 private:
  std::uint32_t value_ = 0;
};

void SortByScore(std::vector<NodeRow>& rows) {
  // Stable, so rows with equal scores stay in record order.
  std::stable_sort(rows.begin(), rows.end(), [](const NodeRow& a, const NodeRow& b) {
    return common::ReadNumber(a[kRowScore]) > common::ReadNumber(b[kRowScore]);
  });
}

// Spreads the users of the same lists over the few best nodes.
void ShuffleTop(std::vector<NodeRow>& rows, std::mt19937& random) {
  const auto end = rows.begin() + std::min<std::ptrdiff_t>(kShuffledRows, static_cast<std::ptrdiff_t>(rows.size()));
  std::shuffle(rows.begin(), end, random);
}

}  // namespace

int NodeScore(const NodeRecord& record, std::string_view carrierCode) {
  Score score;
  const int latency = common::ReadNumber(Field(record, kLatency));
  // Latency 50 adds 750, latency 250 takes away 250. With latency 50, level 3, load 40%, a
  // matching line of weight 2 and no area weight the sum is 750 + 300 + 2000 + 600 + 200 + 1 =
  // 3851.
  if (ValidLatency(latency)) score.Add((200 - static_cast<std::int64_t>(latency)) * 10 / 2);
  score.Add(static_cast<std::int64_t>(common::ReadNumber(Field(record, kLevel))) * 100);
  score.Add(ValidLatency(latency) ? 2000 : 1000);
  const int load = common::ReadNumber(LoadText(record));
  if (load >= 1 && load <= 99) score.Add((100 - static_cast<std::int64_t>(load)) * 10);
  if (Field(record, kLineType) == carrierCode) {
    score.Add(static_cast<std::int64_t>(common::ReadNumber(Field(record, kLineWeight))) * 100);
  }
  score.Add(common::ReadNumber(AreaWeight(record)));
  return score.Value();
}

RankedNodes RankNodes(const std::vector<NodeRecord>& records, std::string_view carrierCode) {
  RankedNodes ranked;
  for (const NodeRecord& record : records) {
    const int latency = common::ReadNumber(Field(record, kLatency));
    const bool valid = ValidLatency(latency);
    NodeRow row(kNodeRowFieldCount);
    row[kRowServerName] = Field(record, kServerName);
    row[kRowServerIp] = Field(record, kServerIp);
    row[kRowRank] = Field(record, kRank);
    row[kRowLatencyText] = valid ? std::to_string(latency) + "ms" : "NoPing";
    row[kRowLossText] = valid ? "0%" : "100%";
    row[kRowLoadText] = LoadText(record);
    row[kRowScore] = std::to_string(NodeScore(record, carrierCode));
    row[kRowId] = Field(record, kNodeId);
    row[kRowAreaWeight] = AreaWeight(record);
    const int rank = common::ReadNumber(row[kRowRank]);
    // The copies must be taken before the move below empties the row.
    if (rank == kSuperRank) ranked.super.push_back(row);
    if (rank == kAdvancedRank) ranked.advanced.push_back(row);
    ranked.all.push_back(std::move(row));
  }
  SortByScore(ranked.all);
  SortByScore(ranked.super);
  SortByScore(ranked.advanced);
  std::mt19937 random(std::random_device{}());
  ShuffleTop(ranked.super, random);
  ShuffleTop(ranked.advanced, random);
  return ranked;
}

}  // namespace catalogue
