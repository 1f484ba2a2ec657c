#include "catalogue/node_lists.h"

#include <algorithm>
#include <cstdint>

#include "common/text.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace catalogue {
namespace {

constexpr int kWorkers = 10;
constexpr int kTimeoutUnits = 1;
// Small probes wait for four fifths of their echoes; from this many echoes on, three fifths.
constexpr int kLargeProbeEchoes = 100;
// How long a worker may spend looking a name up, beside its echo's time-out, and the slack
// on top of the longest time the queued echoes could take.
constexpr std::uint32_t kResolveAllowanceMs = 200;
constexpr std::uint32_t kWaitMarginMs = 1000;
constexpr std::uint32_t kManualPickDelayMs = 500;

bool Full(const NodeRow& row) { return common::ReadNumber(row[kRowLoadText]) == kFullLoad; }

}  // namespace

NodeLists::NodeLists(CPingThread& pinger, CMyCallBack& results, NodeLookup lookup)
    : pinger_(pinger), results_(results), lookup_(std::move(lookup)) {}

std::vector<NodeRow> NodeLists::ProbeAndRankNodes(std::string_view nodes, std::string_view carrierCode) {
  std::lock_guard<std::mutex> probe(probeLock_);
  const std::vector<std::string> ids = common::SplitText(nodes, ',');
  std::uint32_t tag = 0;
  {
    std::lock_guard<std::mutex> lock(pinger_.CallbackLock());
    tag = results_.BeginProbe();
  }
  {
    std::lock_guard<std::mutex> lock(listsLock_);
    lists_.super.clear();
    lists_.advanced.clear();
  }
  std::vector<NodeRecord> records = lookup_(ids);
  if (!initTried_) {
    initTried_ = true;
    if (!pinger_.Init(&results_, kTimeoutUnits, kWorkers)) platform::console::WriteLine("Init Fails");
  }
  if (records.empty()) {
    std::lock_guard<std::mutex> lock(listsLock_);
    lists_ = RankedNodes{};
    return {};
  }

  const int n = static_cast<int>(records.size());
  std::vector<PingItem> items;
  items.reserve(records.size() * kEchoesPerNode);
  for (NodeRecord& record : records) record.resize(kLatency);
  for (int round = 0; round < kEchoesPerNode; ++round) {
    for (const NodeRecord& record : records) items.push_back(PingItem{record[kPingIp], 0, tag});
  }
  pinger_.AddItems(items);

  const bool large = static_cast<int>(items.size()) >= kLargeProbeEchoes;
  const bool failed = WaitForReplies(large ? 3 * n : 4 * n, large ? n : 0);

  for (NodeRecord& record : records) {
    if (failed) {
      record.push_back(std::to_string(kTimedOutLatencyMs));
      continue;
    }
    std::vector<int> samples;
    {
      std::lock_guard<std::mutex> lock(pinger_.CallbackLock());
      samples = results_.ResultsFor(record[kPingIp], kEchoesPerNode);
    }
    record.push_back(samples.empty() ? "0" : std::to_string(*std::min_element(samples.begin(), samples.end())));
  }
  RankedNodes ranked = RankNodes(records, carrierCode);
  std::lock_guard<std::mutex> lock(listsLock_);
  lists_ = std::move(ranked);
  return lists_.all;
}

// Polls the counters every millisecond, without the callback lock (a stale read only costs
// one more poll). The wait ends, whatever the replies do, once every queued echo has had its
// time: no worker, a worker stuck behind an earlier probe's echoes or a lost callback never
// hold the caller for longer than that.
bool NodeLists::WaitForReplies(int replyThreshold, int timeoutRunNodes) {
  const auto workers = static_cast<std::uint32_t>(pinger_.RunningWorkers());
  if (workers == 0) return false;
  const auto queued = static_cast<std::uint32_t>(pinger_.QueuedItems());
  // Each worker may still be busy with one echo taken before these were queued.
  const std::uint32_t rounds = (queued + workers - 1) / workers + 1;
  const std::uint32_t limit = rounds * (pinger_.EchoTimeoutMs() + kResolveAllowanceMs) + kWaitMarginMs;
  const std::uint32_t start = platform::clock::UnscaledTickCount();
  while (results_.Replies() <= replyThreshold) {
    // More than two fifths of the nodes timed out in a row: the path is down, not the nodes.
    if (timeoutRunNodes > 0 && 5 * results_.TimeoutRun() > 2 * timeoutRunNodes) return true;
    if (platform::clock::UnscaledTickCount() - start >= limit) return false;
    platform::clock::Sleep(1);
  }
  return false;
}

std::vector<NodeRow> NodeLists::AllNodes() const {
  std::lock_guard<std::mutex> lock(listsLock_);
  return lists_.all;
}

std::vector<NodeRow> NodeLists::SuperNodes() const {
  std::lock_guard<std::mutex> lock(listsLock_);
  return lists_.super;
}

std::vector<NodeRow> NodeLists::AdvancedNodes() const {
  std::lock_guard<std::mutex> lock(listsLock_);
  return lists_.advanced;
}

std::string NodeLists::ManualNodeName() const {
  std::lock_guard<std::mutex> lock(listsLock_);
  return manualNodeName_;
}

void NodeLists::SetManualNodeName(std::string_view serverName) {
  std::lock_guard<std::mutex> lock(listsLock_);
  manualNodeName_ = serverName;
}

std::vector<std::string> NodeLists::TriedNodeNames() const {
  std::lock_guard<std::mutex> lock(listsLock_);
  return triedNodeNames_;
}

void NodeLists::ClearTriedNodeNames() {
  std::lock_guard<std::mutex> lock(listsLock_);
  triedNodeNames_.clear();
}

void NodeLists::BuildNodeLists(const GameCatalogue& games, std::string_view currentGame, std::string_view carrierCode,
                               const std::function<void(const RankedNodes&)>& fillDrawer) {
  ready_ = false;
  std::string nodes;
  const auto game = std::find_if(games.begin(), games.end(), [&](const GameRecord& record) {
    return kNodes < record.size() && record[kGname] == currentGame;
  });
  if (game != games.end()) nodes = (*game)[kNodes];
  ProbeAndRankNodes(nodes, carrierCode);
  RankedNodes built;
  {
    std::lock_guard<std::mutex> lock(listsLock_);
    built = lists_;
  }
  fillDrawer(built);
  SetManualNodeName("");
  ready_ = true;
}

std::optional<NodeRow> NodeLists::ChooseNodeForRun(bool retry, std::string_view runNodes, std::string_view carrierCode,
                                                   bool& speedSetOpened) {
  std::optional<NodeRow> chosen;
  if (ManualNodeName().empty() || retry) {
    bool probe = !speedSetOpened;
    if (!ready_) {
      while (!ready_) platform::clock::Sleep(1);
      probe = true;
    }
    if (probe) {
      ProbeAndRankNodes(runNodes, carrierCode);
      speedSetOpened = true;
    }
    chosen = ChooseAutomatically(retry);
  } else {
    platform::clock::Sleep(kManualPickDelayMs);
    chosen = ChooseManualPick();
  }
  if (chosen) {
    std::lock_guard<std::mutex> lock(listsLock_);
    triedNodeNames_.push_back((*chosen)[kRowServerName]);
  }
  return chosen;
}

std::optional<NodeRow> NodeLists::ChooseAutomatically(bool retry) const {
  std::lock_guard<std::mutex> lock(listsLock_);
  std::vector<const NodeRow*> eligible;
  for (const NodeRow& row : lists_.super) {
    if (common::ReadNumber(row[kRowRank]) == kSuperRank && !Full(row)) eligible.push_back(&row);
  }
  if (eligible.empty()) return std::nullopt;
  if (!retry || triedNodeNames_.empty()) return *eligible.front();
  for (const NodeRow* row : eligible) {
    const std::string& name = (*row)[kRowServerName];
    if (std::find(triedNodeNames_.begin(), triedNodeNames_.end(), name) == triedNodeNames_.end()) return *row;
  }
  return *eligible.back();
}

// A full pick gives way to the next node of its rank further down the list.
std::optional<NodeRow> NodeLists::ChooseManualPick() const {
  std::lock_guard<std::mutex> lock(listsLock_);
  const auto& all = lists_.all;
  const auto picked = std::find_if(all.begin(), all.end(),
                                   [&](const NodeRow& row) { return row[kRowServerName] == manualNodeName_; });
  if (picked == all.end()) return std::nullopt;
  const int rank = common::ReadNumber((*picked)[kRowRank]);
  const auto usable = std::find_if(picked, all.end(), [rank](const NodeRow& row) {
    return !Full(row) && common::ReadNumber(row[kRowRank]) == rank;
  });
  if (usable == all.end()) return std::nullopt;
  return *usable;
}

}  // namespace catalogue
