/*
 * Drives NodeLists through building its lists and choosing a node for a run. A local lookup
 * answers from a fixed directory and counts its calls, which tells a fresh probe from reused
 * lists. A choice depends on the retry flag, the manual pick, the names already tried and the
 * caller's probe mark, so later calls in a test build on what earlier ones left behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/node_lists.h"
#include "common/text.h"

namespace {

using catalogue::NodeRecord;
using catalogue::NodeRow;

// Rank 100 makes a super node and rank 50 an advanced one; a load of 100% means full. With the
// fixed values in Record, n1 scores 1001 + 80 × 100 + (100 - 50) × 10 = 9501, while full scores
// 10001 and leads without being eligible.
struct Node {
  std::string id;
  std::string rank;
  std::string level;
  std::string load;
};

// Probe addresses that no resolver is asked about, so these nodes all show "NoPing" without
// an echo, and their levels and loads alone order them.
NodeRecord Record(const Node& node) {
  return {node.id, node.id, "198.18.3.1", "no host", node.rank, node.level, "350", "0", "1", node.load};
}

// Highest score first: full, n1, n2, n3, adv, advFull, n4, adv2, tail.
const std::vector<Node> kDirectory = {
    {"full", "100", "90", "100%"}, {"n1", "100", "80", "50%"},   {"n2", "100", "70", "50%"},
    {"n3", "100", "60", "50%"},    {"adv", "50", "50", "50%"},   {"advFull", "50", "40", "100%"},
    {"n4", "100", "10", "50%"},    {"adv2", "50", "0", "50%"},   {"tail", "100", "-50", "100%"},
};
constexpr const char* kAllIds = "full,n1,n2,n3,adv,advFull,n4,adv2,tail";

std::optional<std::string> Name(const std::optional<NodeRow>& row) {
  if (!row) return std::nullopt;
  return (*row)[catalogue::kRowServerName];
}

// The first three super nodes are shuffled at each ranking, so the expected order has to be read
// from the lists and cannot be written down from kDirectory.
std::vector<std::string> EligibleNames(const std::vector<NodeRow>& super) {
  std::vector<std::string> names;
  for (const NodeRow& row : super) {
    if (common::ReadNumber(row[catalogue::kRowLoadText]) != 100) names.push_back(row[catalogue::kRowServerName]);
  }
  return names;
}

class NodeChoice : public ::testing::Test {
 protected:
  // Returns nodes in the order of the ids and leaves out unknown ones.
  std::vector<NodeRecord> Lookup(const std::vector<std::string>& ids) {
    ++lookups_;
    std::vector<NodeRecord> found;
    for (const std::string& id : ids) {
      for (const Node& node : kDirectory) {
        if (node.id == id) found.push_back(Record(node));
      }
    }
    return found;
  }

  std::optional<std::string> Choose(bool retry, const std::string& nodes = kAllIds) {
    return Name(lists_.ChooseNodeForRun(retry, nodes, "349", probed_));
  }

  // The callback outlives the prober, whose workers may still deliver while it stops.
  catalogue::CMyCallBack results_;
  catalogue::CPingThread pinger_;
  // Atomic because a test thread reads it while another thread may be inside Lookup.
  std::atomic<int> lookups_{0};
  // Passed to ChooseNodeForRun, which sets it after probing. Setting it back to false makes the
  // next automatic choice probe again.
  bool probed_ = false;
  // Declared last, so it is destroyed before the prober and the callback it was given.
  catalogue::NodeLists lists_{pinger_, results_, [this](const std::vector<std::string>& ids) { return Lookup(ids); }};
};

TEST_F(NodeChoice, AutomaticChoiceProbesOnceAndTakesTheFirstNonFullSuperNode) {
  const std::optional<std::string> first = Choose(false);
  EXPECT_TRUE(probed_);
  EXPECT_EQ(lookups_, 1);
  const std::vector<std::string> eligible = EligibleNames(lists_.SuperNodes());
  ASSERT_EQ(eligible.size(), 4u);
  EXPECT_EQ(first, eligible.front());
  EXPECT_NE(first, "full");

  // The probe mark is set: the next run reuses the lists.
  EXPECT_EQ(Choose(false), first);
  EXPECT_EQ(lookups_, 1);
  // Each run adds its node, even when it is the same one again.
  EXPECT_EQ(lists_.TriedNodeNames(), (std::vector<std::string>{*first, *first}));
}

TEST_F(NodeChoice, RetriesWalkThroughTheEligibleNodesThenKeepTheLast) {
  std::vector<std::string> chosen;
  for (int run = 0; run < 6; ++run) {
    const std::optional<std::string> name = Choose(true);
    ASSERT_TRUE(name.has_value());
    chosen.push_back(*name);
  }
  // Only the first run probes, so the lists read here are still the ones all six runs walked
  // through; another probe would have shuffled the leaders.
  const std::vector<std::string> e = EligibleNames(lists_.SuperNodes());
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(chosen, (std::vector<std::string>{e[0], e[1], e[2], e[3], e[3], e[3]}));
  EXPECT_EQ(lists_.TriedNodeNames(), chosen);
  lists_.ClearTriedNodeNames();
  // Clearing the tried names sends the walk back to its start.
  EXPECT_EQ(Choose(true), e[0]);
}

TEST_F(NodeChoice, WithoutAnEligibleNodeNothingIsChosen) {
  struct Case {
    const char* what;
    const char* nodes;
  };
  for (const Case& c : {Case{"only full super nodes", "full,tail,adv"}, Case{"only advanced nodes", "adv,adv2"},
                        Case{"unknown ids", "nine,ten"}, Case{"no nodes", ""}}) {
    SCOPED_TRACE(c.what);
    // Without this the next case could reuse the lists of the one before and never look up its own
    // ids.
    probed_ = false;
    EXPECT_EQ(Choose(false, c.nodes), std::nullopt);
    EXPECT_TRUE(lists_.TriedNodeNames().empty());
  }
}

TEST_F(NodeChoice, AManualPickIsHonouredOrGivesWayToTheNextNodeOfItsRank) {
  lists_.ProbeAndRankNodes(kAllIds, "349");
  struct Case {
    const char* picked;
    std::optional<std::string> chosen;
  };
  const Case cases[] = {
      {"n2", "n2"},          // not full: itself
      {"full", "n1"},        // full: the next super node below it
      {"advFull", "adv2"},   // full: the next advanced node below it, past n4
      {"tail", std::nullopt},  // full and last of its rank
      {"gone", std::nullopt},  // not in the lists
  };
  // The expected names are fixed although the leading super nodes are shuffled, so the step down
  // from a full node has to follow score order. From advFull that means passing n4, which has
  // another rank, to reach adv2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    lists_.ClearTriedNodeNames();
    lists_.SetManualNodeName(c.picked);
    EXPECT_EQ(Choose(false), c.chosen);
    EXPECT_EQ(lists_.TriedNodeNames().size(), c.chosen ? 1u : 0u);
  }
  EXPECT_EQ(lookups_, 1);  // a manual pick never probes

  // Asking for another node overrides the pick.
  lists_.SetManualNodeName("n2");
  // The last case left no tried names, so this walk begins at the first eligible node.
  const std::optional<std::string> other = Choose(true);
  EXPECT_EQ(other, EligibleNames(lists_.SuperNodes()).front());
}

TEST_F(NodeChoice, BuildingTheListsProbesTheCurrentGameAndClearsThePick) {
  const catalogue::GameCatalogue games = {{"Game A", "r", "n1,adv,full", "0", "", "1", "1"},
                                          {"Game B", "r", "n3", "0", "", "2", "2"}};
  struct Case {
    const char* game;
    std::size_t all, super, advanced;
  };
  for (const Case& c : {Case{"Game A", 3, 2, 1}, Case{"Game B", 1, 1, 0}, Case{"Game C", 0, 0, 0}}) {
    SCOPED_TRACE(c.game);
    lists_.SetManualNodeName("n1");
    // Starts as true so that the check below also fails if the callback is never called.
    bool readyWhileFilling = true;
    catalogue::RankedNodes shown;
    lists_.BuildNodeLists(games, c.game, "349", [&](const catalogue::RankedNodes& built) {
      readyWhileFilling = lists_.NodeListsReady();
      shown = built;
    });
    EXPECT_FALSE(readyWhileFilling);
    EXPECT_TRUE(lists_.NodeListsReady());
    EXPECT_EQ(lists_.ManualNodeName(), "");
    EXPECT_EQ(shown.all.size(), c.all);
    EXPECT_EQ(shown.super.size(), c.super);
    EXPECT_EQ(shown.advanced.size(), c.advanced);
    EXPECT_EQ(lists_.AllNodes().size(), c.all);
  }
}

TEST_F(NodeChoice, ARunWaitsForARunningListBuildAndThenProbesItself) {
  // With the mark set, a run would normally reuse the lists. The build under way makes it probe
  // for its own nodes instead, hence the second lookup.
  probed_ = true;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread builder([&] {
    lists_.BuildNodeLists({{"Game A", "r", "n1", "0", "", "1", "1"}}, "Game A", "349",
                          [&](const catalogue::RankedNodes&) { released.wait(); });
  });
  while (lookups_ == 0) std::this_thread::yield();

  std::atomic<bool> chosen{false};
  std::optional<std::string> name;
  std::thread run([&] {
    name = Choose(false, "n2,n3");
    chosen = true;
  });
  // A slow machine can at worst hide a run that fails to wait; it cannot make a correct one fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(chosen);  // still waiting for the build
  // Must come before the joins, because the builder's callback blocks until it is released.
  release.set_value();
  builder.join();
  run.join();
  EXPECT_EQ(lookups_, 2);
  ASSERT_TRUE(name.has_value());
  // Both are super nodes with room, and the shuffle may put either one first.
  EXPECT_TRUE(*name == "n2" || *name == "n3") << *name;
}

}  // namespace
