/*
 * Gives hand-written records to RankNodes and checks the rows and lists that come back. Latency is
 * already a text in the record, so nothing is probed. A table of single nodes settles the
 * arithmetic and the displayed texts; the list tests then vary little more than level and rank, so
 * that the order can be worked out by hand. The leading super nodes are shuffled, which is why
 * they are compared as a set.
 */
#include "catalogue/node_ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/text.h"

namespace {

using catalogue::NodeRecord;
using catalogue::NodeRow;

// The defaults add as little as possible: no level, no latency, a full load and a line type other
// than the "349" passed as carrier. Such a node scores 1000 + 1 for its area weight, so a case
// shows just the effect of the fields it changes.
struct Node {
  std::string name;
  std::string rank = "100";
  std::string level = "0";
  std::string lineType = "350";
  std::string lineWeight = "0";
  std::string areaWeight = "1";
  std::string load = "100%";
  std::string latency = "0";
};

// The id gets a prefix so that a row with id and name swapped would be noticed.
NodeRecord Record(const Node& node) {
  return {"id-" + node.name, node.name, "198.18.1.1", "198.18.1.1", node.rank, node.level,
          node.lineType,     node.lineWeight, node.areaWeight, node.load, node.latency};
}

struct RankCase {
  const char* what;
  Node node;
  // The worked example adds up as 1000 - 5 × 50 + 2000 for a valid latency, 2 × 100 for the level,
  // (100 - 30) × 10 for the load, 3 × 100 for the matching line and 1 for the area: 3951.
  int score;
  // Latencies from 1 to 299 are valid. Outside that range the text is "NoPing", the loss 100%, and
  // the latency neither adds to the score nor takes from it.
  const char* latencyText;
  const char* lossText;
  // One trailing percent sign is removed, so "40%%" leaves "40%". An empty load stays empty and
  // earns no bonus, just like a full one.
  const char* loadText;
  // An empty weight turns into "1", while "7kg" and "heavy" are shown as written and count as 7
  // and 0.
  const char* areaWeight;
};

TEST(RankNodes, ScoresAndTextsOfOneNode) {
  const RankCase cases[] = {
      {"worked example", {"a", "100", "2", "349", "3", "", "30%", "50"}, 3951, "50ms", "0%", "30", "1"},
      {"latency 299 is valid", {"a", "100", "0", "350", "0", "1", "100%", "299"}, 1506, "299ms", "0%", "100", "1"},
      {"latency 300 is not", {"a", "100", "0", "350", "0", "1", "100%", "300"}, 1001, "NoPing", "100%", "100", "1"},
      {"latency 1 is valid", {"a", "100", "0", "350", "0", "1", "100%", "1"}, 2996, "1ms", "0%", "100", "1"},
      {"no result", {"a", "100", "0", "350", "0", "1", "100%", "0"}, 1001, "NoPing", "100%", "100", "1"},
      {"unresolved", {"a", "100", "0", "350", "0", "1", "100%", "-2"}, 1001, "NoPing", "100%", "100", "1"},
      {"timed out", {"a", "100", "0", "350", "0", "1", "100%", "1000"}, 1001, "NoPing", "100%", "100", "1"},
      {"full node has no load bonus", {"a", "100", "1", "350", "0", "1", "100%", "20"}, 3001, "20ms", "0%", "100", "1"},
      {"load 1", {"a", "100", "0", "350", "0", "1", "1%", "0"}, 1991, "NoPing", "100%", "1", "1"},
      {"load 99", {"a", "100", "0", "350", "0", "1", "99%", "0"}, 1011, "NoPing", "100%", "99", "1"},
      {"empty load", {"a", "100", "0", "350", "0", "1", "", "0"}, 1001, "NoPing", "100%", "", "1"},
      {"carrier must match exactly", {"a", "100", "0", "3490", "5", "1", "100%", "0"}, 1001, "NoPing", "100%", "100", "1"},
      {"numbers read as atoi does", {"a", "100", "3x", "349", "2 ", "7kg", "40%%", "12ms"}, 4047, "12ms", "0%", "40%", "7kg"},
      {"non-numeric area weight", {"a", "100", "0", "350", "0", "heavy", "100%", "0"}, 1000, "NoPing", "100%", "100", "heavy"},
      // 2147483647 * 100 wraps to -100 in 32 bits.
      {"level wraps", {"a", "100", "2147483647", "350", "0", "1", "100%", "0"}, 901, "NoPing", "100%", "100", "1"},
  };
  for (const RankCase& c : cases) {
    SCOPED_TRACE(c.what);
    const catalogue::RankedNodes ranked = catalogue::RankNodes({Record(c.node)}, "349");
    ASSERT_EQ(ranked.all.size(), 1u);
    const NodeRow& row = ranked.all[0];
    ASSERT_EQ(row.size(), catalogue::kNodeRowFieldCount);
    EXPECT_EQ(row[catalogue::kRowScore], std::to_string(c.score));
    EXPECT_EQ(row[catalogue::kRowLatencyText], c.latencyText);
    EXPECT_EQ(row[catalogue::kRowLossText], c.lossText);
    EXPECT_EQ(row[catalogue::kRowLoadText], c.loadText);
    EXPECT_EQ(row[catalogue::kRowAreaWeight], c.areaWeight);
    EXPECT_EQ(row[catalogue::kRowServerName], "a");
    EXPECT_EQ(row[catalogue::kRowId], "id-a");
  }
}

TEST(RankNodes, ShortRecordsCountMissingTextsAsEmpty) {
  // Only id and name are present. The missing area weight counts as 1, which gives 1001, and the
  // missing rank keeps the node out of the super list.
  const catalogue::RankedNodes ranked = catalogue::RankNodes({{"7", "short"}}, "349");
  ASSERT_EQ(ranked.all.size(), 1u);
  EXPECT_EQ(ranked.all[0][catalogue::kRowLatencyText], "NoPing");
  EXPECT_EQ(ranked.all[0][catalogue::kRowScore], "1001");
  EXPECT_TRUE(ranked.super.empty());
}

std::vector<std::string> Names(const std::vector<NodeRow>& rows) {
  std::vector<std::string> names;
  for (const NodeRow& row : rows) names.push_back(row[catalogue::kRowServerName]);
  return names;
}

// Levels set the order: every node scores 1001 + 100 × level.
class RankedLists : public ::testing::Test {
 protected:
  // "100abc" is read as 100, so s5 is a super node. x9 has a rank that belongs to neither list,
  // yet its level puts it at the top of all rows with 1901.
  std::vector<NodeRecord> records_ = {
      Record({"s3", "100", "3"}), Record({"a2", "50", "2"}),   Record({"s6", "100", "6"}),
      Record({"x9", "10", "9"}),  Record({"s5", "100abc", "5"}), Record({"a7", "50", "7"}),
      Record({"s1", "100", "1"}),
  };
};

TEST_F(RankedLists, AllRowsSortByScoreAndTheRankListsTakeTheirRows) {
  const catalogue::RankedNodes ranked = catalogue::RankNodes(records_, "349");
  EXPECT_EQ(Names(ranked.all), (std::vector<std::string>{"x9", "a7", "s6", "s5", "s3", "a2", "s1"}));

  ASSERT_EQ(ranked.super.size(), 4u);
  const std::vector<std::string> superNames = Names(ranked.super);
  // The first three may come in any order, but s1 has to stay fourth because the shuffle does not
  // reach it.
  EXPECT_EQ(std::set<std::string>(superNames.begin(), superNames.begin() + 3),
            (std::set<std::string>{"s6", "s5", "s3"}));
  EXPECT_EQ(superNames[3], "s1");

  const std::vector<std::string> advancedNames = Names(ranked.advanced);
  // Compared as a set, so this checks which nodes are advanced and not their order.
  EXPECT_EQ(std::set<std::string>(advancedNames.begin(), advancedNames.end()), (std::set<std::string>{"a7", "a2"}));
}

TEST_F(RankedLists, TheFirstThreeSuperNodesAreShuffledAndAllNodesIsNot) {
  std::set<std::string> leaders;
  for (int run = 0; run < 60; ++run) {
    const catalogue::RankedNodes ranked = catalogue::RankNodes(records_, "349");
    EXPECT_EQ(ranked.all.front()[catalogue::kRowServerName], "x9");
    // All three have to lead at least once. With equal chances, one of them is left out of 60 runs
    // with a probability of about 3 × (2/3)^60, less than one in a billion.
    leaders.insert(ranked.super.front()[catalogue::kRowServerName]);
  }
  // Each of the three leads a third of the time; 60 runs all led by one are (1/3)^59 unlikely.
  EXPECT_EQ(leaders, (std::set<std::string>{"s6", "s5", "s3"}));
}

}  // namespace
