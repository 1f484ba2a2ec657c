// The probed node lists and the choice of a node: probing a game's nodes, the lists the
// drawer shows (all rows, super nodes, advanced nodes), the user's pick, and the node an
// acceleration run dials.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/node_ranking.h"
#include "catalogue/ping_thread.h"
#include "catalogue/probe_results.h"
#include "catalogue/records.h"

namespace catalogue {

// The node records of the given ids, each with its load appended (NodeCatalogue::LookupNodes
// for the signed-in account).
using NodeLookup = std::function<std::vector<NodeRecord>(const std::vector<std::string>& ids)>;

// Echoes sent per node.
inline constexpr int kEchoesPerNode = 5;

class NodeLists {
 public:
  // `pinger` and `results` are the process's prober and its callback; they outlive this.
  NodeLists(CPingThread& pinger, CMyCallBack& results, NodeLookup lookup);
  NodeLists(const NodeLists&) = delete;
  NodeLists& operator=(const NodeLists&) = delete;

  // Probes the nodes whose ids `nodes` lists (comma-separated) with five echoes each and
  // ranks them: replaces the three lists and returns all rows. The first call initialises
  // the prober (printing "Init Fails" when it cannot). The wait for replies ends at four
  // fifths of them (three fifths from 100 echoes on, or at once when the latest run of
  // time-outs covers more than two fifths of the nodes, which then all count as 1000 ms),
  // and in any case once the echoes have had all the time they could take. Any thread;
  // probes run one at a time.
  std::vector<NodeRow> ProbeAndRankNodes(std::string_view nodes, std::string_view carrierCode);

  // Copies of the lists the latest probe built. Any thread.
  std::vector<NodeRow> AllNodes() const;
  std::vector<NodeRow> SuperNodes() const;
  std::vector<NodeRow> AdvancedNodes() const;

  // The name of the row the user picked; empty for the automatic choice. Any thread.
  std::string ManualNodeName() const;
  void SetManualNodeName(std::string_view serverName);

  // The names chosen since the acceleration started. Any thread.
  std::vector<std::string> TriedNodeNames() const;
  void ClearTriedNodeNames();

  // False only while BuildNodeLists runs. Any thread.
  bool NodeListsReady() const { return ready_.load(); }

  // The list builder, on a thread of its own: probes the nodes of the game named
  // `currentGame` in `games` (none when it is missing), then calls `fillDrawer` with the
  // lists built, then clears the user's pick and marks the lists ready.
  void BuildNodeLists(const GameCatalogue& games, std::string_view currentGame, std::string_view carrierCode,
                      const std::function<void(const RankedNodes&)>& fillDrawer);

  // The node an acceleration run of the game with `runNodes` dials, or none. Probes first
  // when `speedSetOpened` is clear (and sets it), or after waiting for a running list
  // build; a pick by the user is honoured after half a second unless `retry` asks for
  // another node. Records the chosen name in TriedNodeNames.
  std::optional<NodeRow> ChooseNodeForRun(bool retry, std::string_view runNodes, std::string_view carrierCode,
                                          bool& speedSetOpened);

 private:
  std::optional<NodeRow> ChooseAutomatically(bool retry) const;
  std::optional<NodeRow> ChooseManualPick() const;
  // Waits until more than `replyThreshold` items have finished; true when the wait was cut
  // short by a run of time-outs over two fifths of `timeoutRunNodes` (0: no such rule).
  bool WaitForReplies(int replyThreshold, int timeoutRunNodes);

  CPingThread& pinger_;
  CMyCallBack& results_;
  NodeLookup lookup_;
  std::mutex probeLock_;  // one probe at a time
  bool initTried_ = false;
  mutable std::mutex listsLock_;
  RankedNodes lists_;
  std::string manualNodeName_;
  std::vector<std::string> triedNodeNames_;
  std::atomic<bool> ready_{true};
};

}  // namespace catalogue
