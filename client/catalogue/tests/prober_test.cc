#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "catalogue/node_lists.h"
#include "common/text.h"
#include "testing/netns.h"
#include "testing/node_hosts.h"

namespace {

using catalogue::NodeRecord;
using catalogue::NodeRow;
using testing_support::kEchoLost;

// The whole program takes a network namespace of its own before main, while it has one
// thread, so the prober's workers (started later) echo only to the node hosts played here.
const testing_support::ProcessIsolation& Isolated() { return testing_support::IsolatedProcess(); }
const bool kIsolatedBeforeMain = Isolated().isolated;

NodeRecord Record(const std::string& name, const std::string& pingip) {
  return {"id-" + name, name, pingip, pingip, "100", "1", "349", "1", "1", "30%"};
}

class Prober : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Isolated().isolated) GTEST_SKIP() << "no network namespace of our own: " << Isolated().why;
  }

  // Hosts 198.18.<10 + i / 200>.<i % 200 + 1>, with the given behaviour each.
  static std::string Address(std::size_t i) {
    return "198.18." + std::to_string(10 + i / 200) + "." + std::to_string(i % 200 + 1);
  }

  std::vector<NodeRow> Probe(const std::vector<NodeRecord>& records) {
    std::string ids;
    for (const NodeRecord& record : records) ids += record[catalogue::kNodeId] + ",";
    directory_ = records;
    return lists_.ProbeAndRankNodes(ids, "349");
  }

  static const NodeRow& Row(const std::vector<NodeRow>& rows, const std::string& name) {
    for (const NodeRow& row : rows) {
      if (row[catalogue::kRowServerName] == name) return row;
    }
    static const NodeRow none(catalogue::kNodeRowFieldCount);
    ADD_FAILURE() << "no row for " << name;
    return none;
  }

  std::vector<NodeRecord> directory_;
  // The callback outlives the prober, whose workers may still deliver while it stops.
  catalogue::CMyCallBack results_;
  catalogue::CPingThread pinger_;
  catalogue::NodeLists lists_{pinger_, results_, [this](const std::vector<std::string>& ids) {
                                std::vector<NodeRecord> found;
                                for (const std::string& id : ids) {
                                  for (const NodeRecord& record : directory_) {
                                    if (record[catalogue::kNodeId] == id) found.push_back(record);
                                  }
                                }
                                return found;
                              }};
};

TEST_F(Prober, ANodeScoresWithTheBestOfItsFiveEchoes) {
  testing_support::NodeHosts hosts({{Address(0), {90, 35, 160, kEchoLost, 120}}, {Address(1), {25}}});
  ASSERT_TRUE(hosts.started()) << hosts.error();
  const std::vector<NodeRow> rows = Probe({Record("mixed", Address(0)), Record("steady", Address(1))});
  ASSERT_EQ(rows.size(), 2u);

  const NodeRow& mixed = Row(rows, "mixed");
  const int latency = common::ReadNumber(mixed[catalogue::kRowLatencyText]);
  EXPECT_GE(latency, 35) << mixed[catalogue::kRowLatencyText];
  EXPECT_LT(latency, 90) << "not the best sample: " << mixed[catalogue::kRowLatencyText];
  EXPECT_EQ(mixed[catalogue::kRowLatencyText], std::to_string(latency) + "ms");
  EXPECT_EQ(mixed[catalogue::kRowLossText], "0%");
  EXPECT_EQ(mixed[catalogue::kRowScore], std::to_string(1000 - 5 * latency + 100 + 2000 + 700 + 100 + 1));
  EXPECT_EQ(hosts.EchoesReceived(Address(0)), 5u);
  EXPECT_EQ(hosts.EchoesReceived(Address(1)), 5u);
}

TEST_F(Prober, NodesWithoutAUsableReplyShowNoPingAndNeverBorrowAnotherNodesResult) {
  testing_support::NodeHosts hosts({{Address(0), {20}}, {Address(1), {}}});
  ASSERT_TRUE(hosts.started()) << hosts.error();
  // 198.18.200.1 has no route here: its echoes fail at once rather than time out.
  const std::vector<NodeRow> rows = Probe({Record("answers", Address(0)), Record("unresolvable", "no such host"),
                                           Record("unroutable", "198.18.200.1"), Record("silent", Address(1))});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(Row(rows, "answers")[catalogue::kRowLossText], "0%");
  for (const char* name : {"unresolvable", "unroutable", "silent"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Row(rows, name)[catalogue::kRowLatencyText], "NoPing");
    EXPECT_EQ(Row(rows, name)[catalogue::kRowLossText], "100%");
  }
}

// 25 nodes make 125 echoes: the wait would end at 76 replies, but a run of eleven time-outs
// (over two fifths of the nodes) ends it at once and counts every node as timed out, even
// nodes whose later echoes would have answered.
TEST_F(Prober, ALongRunOfTimeOutsInALargeProbeMarksEveryNodeTimedOut) {
  std::vector<testing_support::NodeHost> behaviour;
  std::vector<NodeRecord> records;
  for (std::size_t i = 0; i < 25; ++i) {
    behaviour.push_back({Address(i), {kEchoLost, 20}});
    records.push_back(Record("n" + std::to_string(i), Address(i)));
  }
  testing_support::NodeHosts hosts(behaviour);
  ASSERT_TRUE(hosts.started()) << hosts.error();
  const std::vector<NodeRow> rows = Probe(records);
  // Two rounds of ten workers timed out; the third round was at most just sent.
  EXPECT_LE(hosts.EchoesReceived(), 30u);
  ASSERT_EQ(rows.size(), 25u);
  for (const NodeRow& row : rows) {
    SCOPED_TRACE(row[catalogue::kRowServerName]);
    EXPECT_EQ(row[catalogue::kRowLatencyText], "NoPing");
    EXPECT_EQ(row[catalogue::kRowLossText], "100%");
  }

  // The next probe starts behind the rest of those echoes; their late results are not its own.
  testing_support::NodeHosts fresh({{"198.18.30.1", {20}}, {"198.18.30.2", {30}}}, "knodes1");
  ASSERT_TRUE(fresh.started()) << fresh.error();
  const std::vector<NodeRow> next = Probe({Record("a", "198.18.30.1"), Record("b", "198.18.30.2")});
  ASSERT_EQ(next.size(), 2u);
  for (const NodeRow& row : next) {
    SCOPED_TRACE(row[catalogue::kRowServerName]);
    EXPECT_EQ(row[catalogue::kRowLossText], "0%");
    EXPECT_GE(common::ReadNumber(row[catalogue::kRowLatencyText]), 20);
  }
}

// Replies delivered to another callback never reach this probe's counters: the wait ends
// once the echoes have had all their time, and the nodes show no result.
TEST_F(Prober, TheWaitEndsWhenRepliesNeverCome) {
  struct Elsewhere : catalogue::CPingCallBack {
    void OnPingItems(std::vector<catalogue::PingItem>&) override {}
  } elsewhere;
  ASSERT_TRUE(pinger_.Init(&elsewhere, 1, 2));
  testing_support::NodeHosts hosts({{Address(0), {10}}});
  ASSERT_TRUE(hosts.started()) << hosts.error();
  const std::vector<NodeRow> rows = Probe({Record("lonely", Address(0))});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][catalogue::kRowLatencyText], "NoPing");
  EXPECT_EQ(hosts.EchoesReceived(Address(0)), 5u);
}

// The first probe of a process starts the workers and waits for replies straight away; a
// worker whose thread has not been scheduled yet must already count, or that wait would not
// wait at all.
TEST_F(Prober, WorkersCountAsRunningOnceInitReturns) {
  ASSERT_TRUE(pinger_.Init(&results_, 1, 10));
  EXPECT_EQ(pinger_.RunningWorkers(), 10);
}

}  // namespace
