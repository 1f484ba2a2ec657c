#include "testing/node_hosts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/icmp.h"
#include "testing/netns.h"

namespace {

using testing_support::kEchoLost;
using testing_support::NodeHost;
using testing_support::NodeHosts;

// The prober's time-out for one echo.
constexpr std::uint32_t kEchoTimeoutMs = 300;
// An expected outcome: the echo gets no reply within its time-out.
constexpr int kTimesOut = -1;

std::uint32_t HostOrder(const std::string& dotted) {
  in_addr parsed{};
  EXPECT_EQ(::inet_pton(AF_INET, dotted.c_str(), &parsed), 1) << dotted;
  return ntohl(parsed.s_addr);
}

// The names of the namespace's interfaces, from `ip -o link show` ("2: NAME: <...>" or
// "2: NAME@PEER: <...>").
std::set<std::string> InterfaceNames(const testing_support::NetworkNamespace& space) {
  std::set<std::string> names;
  std::istringstream lines(space.IpOutput({"-o", "link", "show"}).output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find(": ");
    if (start == std::string::npos) continue;
    const std::size_t end = line.find_first_of(":@", start + 2);
    names.insert(line.substr(start + 2, end - start - 2));
  }
  return names;
}

// Each test in a network namespace of its own, where the hosts' TUN interface is made.
class InNamespace : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing_support::NamespacesAvailable(why)) GTEST_SKIP() << why;
    space_ = std::make_unique<testing_support::NetworkNamespace>();
    ASSERT_TRUE(space_->created());
  }

  std::unique_ptr<testing_support::NetworkNamespace> space_;
};

// The namespace's ping_group_range decides the kind of socket the echoes go out on: the
// datagram socket, whose replies the kernel matches by the identifier it chose, or the raw
// one, on which the sender matches identifier, sequence and data itself.
class NodeHostsEcho : public InNamespace, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    InNamespace::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const bool datagram = GetParam();
    bool datagramOpens = false;
    ASSERT_TRUE(space_->Run([&] {
      // /proc/sys/net shows the namespace of the thread that opens it.
      std::ofstream("/proc/sys/net/ipv4/ping_group_range") << (datagram ? "0 0" : "1 0");
      const int probe = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
      datagramOpens = probe >= 0;
      if (probe >= 0) ::close(probe);
    }));
    ASSERT_EQ(datagramOpens, datagram);
  }
};

struct HostCase {
  NodeHost host;
  // Per echo, in the order sent: the least round trip (ms) its reply may show, or kTimesOut.
  std::vector<int> outcomes;
};

TEST_P(NodeHostsEcho, EachHostAnswersItsEchoesAfterItsOwnDelays) {
  const std::vector<HostCase> cases = {
      {{"198.18.7.1", {0}}, {0, 0}},
      {{"198.18.7.2", {120}}, {120, 120}},
      {{"198.18.7.3", {40, kEchoLost, 60}}, {40, kTimesOut, 60, 60}},  // the last delay holds
      {{"198.18.7.4", {}}, {kTimesOut, kTimesOut}},                    // silent
      {{"198.18.7.5", {kEchoLost, 30}}, {kTimesOut, 30}},
  };
  std::vector<NodeHost> hosts;
  std::size_t longest = 0;
  for (const HostCase& c : cases) {
    hosts.push_back(c.host);
    longest = std::max(longest, c.outcomes.size());
  }

  std::vector<std::vector<std::string>> sent(cases.size());
  std::vector<std::vector<platform::icmp::EchoReply>> replies(cases.size());
  std::vector<std::size_t> received(cases.size());
  std::size_t receivedInAll = 0;
  std::size_t receivedByStranger = 0;
  ASSERT_TRUE(space_->Run([&] {
    NodeHosts nodes(hosts);
    ASSERT_TRUE(nodes.started()) << nodes.error();
    // Round by round across the hosts, so that each host's count is its own.
    for (std::size_t round = 0; round < longest; ++round) {
      for (std::size_t h = 0; h < cases.size(); ++h) {
        if (round >= cases[h].outcomes.size()) continue;
        const std::string data = cases[h].host.address + " echo " + std::to_string(round);
        sent[h].push_back(data);
        replies[h].push_back(platform::icmp::Echo(HostOrder(cases[h].host.address), data, kEchoTimeoutMs));
      }
    }
    for (std::size_t h = 0; h < cases.size(); ++h) received[h] = nodes.EchoesReceived(cases[h].host.address);
    receivedInAll = nodes.EchoesReceived();
    receivedByStranger = nodes.EchoesReceived("198.18.7.99");
  }));

  std::size_t sentInAll = 0;
  for (std::size_t h = 0; h < cases.size(); ++h) {
    SCOPED_TRACE(cases[h].host.address);
    ASSERT_EQ(replies[h].size(), cases[h].outcomes.size());
    for (std::size_t k = 0; k < replies[h].size(); ++k) {
      SCOPED_TRACE("echo " + std::to_string(k));
      if (cases[h].outcomes[k] == kTimesOut) {
        EXPECT_EQ(replies[h][k].status, platform::icmp::kTimedOut);
      } else {
        EXPECT_EQ(replies[h][k].status, platform::icmp::kSuccess);
        EXPECT_EQ(replies[h][k].data, sent[h][k]);
        EXPECT_GE(replies[h][k].roundTripMs, static_cast<std::uint32_t>(cases[h].outcomes[k]));
      }
    }
    EXPECT_EQ(received[h], cases[h].outcomes.size());
    sentInAll += cases[h].outcomes.size();
  }
  EXPECT_EQ(receivedInAll, sentInAll);
  EXPECT_EQ(receivedByStranger, 0u);
}

TEST_P(NodeHostsEcho, ConcurrentEchoesEachGetTheirOwnReply) {
  // Ten hosts, the first slowest. Were the delays served one after another, they would add
  // up past the time-out and the later echoes would go unanswered.
  constexpr int kHosts = 10;
  constexpr std::uint32_t kTimeoutMs = 1000;
  std::vector<NodeHost> hosts;
  for (int i = 0; i < kHosts; ++i) hosts.push_back({"198.18.8." + std::to_string(i + 1), {(kHosts - i) * 20}});

  std::vector<std::string> sent(kHosts);
  std::vector<platform::icmp::EchoReply> replies(kHosts);
  std::vector<std::size_t> received(kHosts);
  ASSERT_TRUE(space_->Run([&] {
    NodeHosts nodes(hosts);
    ASSERT_TRUE(nodes.started()) << nodes.error();
    std::vector<std::thread> senders;
    for (int i = 0; i < kHosts; ++i) {
      // Data of its own content and length (odd lengths too), so a crossed reply shows.
      sent[i] = hosts[i].address + " " + std::string(static_cast<std::size_t>(i * 7 + 1), static_cast<char>('a' + i));
      senders.emplace_back([&, i] { replies[i] = platform::icmp::Echo(HostOrder(hosts[i].address), sent[i], kTimeoutMs); });
    }
    for (std::thread& sender : senders) sender.join();
    for (int i = 0; i < kHosts; ++i) received[i] = nodes.EchoesReceived(hosts[i].address);
  }));

  for (int i = 0; i < kHosts; ++i) {
    SCOPED_TRACE(hosts[i].address);
    EXPECT_EQ(replies[i].status, platform::icmp::kSuccess);
    EXPECT_EQ(replies[i].data, sent[i]);
    EXPECT_GE(replies[i].roundTripMs, static_cast<std::uint32_t>(hosts[i].replyDelaysMs[0]));
    EXPECT_EQ(received[i], 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(SocketKinds, NodeHostsEcho, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Datagram" : "Raw");
                         });

using NodeHostsLifetime = InNamespace;

TEST_F(NodeHostsLifetime, RefusalsLeaveNothingBehindAndDisturbNoOneElse) {
  struct Refusal {
    const char* what;
    std::vector<NodeHost> hosts;
    std::string interfaceName;
    const char* errorMentions;
  };
  const NodeHost spare{"198.18.9.2", {0}};
  const std::vector<Refusal> refusals = {
      {"empty name", {spare}, "", "interface name"},
      {"name too long for an interface", {spare}, "knodes-overlong0", "interface name"},
      {"name the kernel takes as a pattern", {spare}, "knodes%d", "pattern"},
      {"name of the running hosts", {spare}, "knodes0", "exists"},
      {"malformed address", {{"198.18.9.300", {0}}}, "knodes1", "198.18.9.300"},
      {"address listed twice", {spare, {"198.18.9.2", {5}}}, "knodes1", "twice"},
  };
  const NodeHost running{"198.18.9.1", {0}};

  std::vector<bool> started(refusals.size(), true);
  std::vector<std::string> errors(refusals.size());
  std::vector<long> spareStatus(refusals.size());
  std::vector<long> runningStatus(refusals.size());
  std::vector<std::set<std::string>> interfaces(refusals.size());
  ASSERT_TRUE(space_->Run([&] {
    NodeHosts nodes({running}, "knodes0");
    ASSERT_TRUE(nodes.started()) << nodes.error();
    for (std::size_t r = 0; r < refusals.size(); ++r) {
      {
        NodeHosts refused(refusals[r].hosts, refusals[r].interfaceName);
        started[r] = refused.started();
        errors[r] = refused.error();
        interfaces[r] = InterfaceNames(*space_);
        spareStatus[r] = platform::icmp::Echo(HostOrder(spare.address), "spare", kEchoTimeoutMs).status;
      }
      runningStatus[r] = platform::icmp::Echo(HostOrder(running.address), "running", kEchoTimeoutMs).status;
    }
  }));

  const std::set<std::string> before{"lo", "knodes0"};
  for (std::size_t r = 0; r < refusals.size(); ++r) {
    SCOPED_TRACE(refusals[r].what);
    EXPECT_FALSE(started[r]);
    EXPECT_NE(errors[r].find(refusals[r].errorMentions), std::string::npos) << errors[r];
    EXPECT_EQ(interfaces[r], before);
    EXPECT_EQ(spareStatus[r], platform::icmp::kNetUnreachable);
    EXPECT_EQ(runningStatus[r], platform::icmp::kSuccess);
  }
}

TEST_F(NodeHostsLifetime, EndingTheHostsRemovesTheirInterfaceAndRoutes) {
  const NodeHost host{"198.18.10.1", {0}};
  std::vector<long> whileRunning;
  std::vector<long> afterwards;
  std::vector<std::set<std::string>> interfacesAfterwards;
  ASSERT_TRUE(space_->Run([&] {
    // Twice with the same name: the second finds nothing of the first in its way.
    for (int life = 0; life < 2; ++life) {
      {
        NodeHosts nodes({host});
        ASSERT_TRUE(nodes.started()) << nodes.error();
        whileRunning.push_back(platform::icmp::Echo(HostOrder(host.address), "alive", kEchoTimeoutMs).status);
      }
      afterwards.push_back(platform::icmp::Echo(HostOrder(host.address), "gone", kEchoTimeoutMs).status);
      interfacesAfterwards.push_back(InterfaceNames(*space_));
    }
  }));

  ASSERT_EQ(whileRunning.size(), 2u);
  for (std::size_t life = 0; life < whileRunning.size(); ++life) {
    SCOPED_TRACE("life " + std::to_string(life));
    EXPECT_EQ(whileRunning[life], platform::icmp::kSuccess);
    EXPECT_EQ(afterwards[life], platform::icmp::kNetUnreachable);
    EXPECT_EQ(interfacesAfterwards[life], std::set<std::string>{"lo"});
  }
}

}  // namespace
