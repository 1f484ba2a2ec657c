// Echoes through the system's echo routine to node hosts in a network namespace of the test's
// own: the program runs under kestro-wine-netns (see windows.cmake), which makes the
// namespace, its hosts and the wineserver there, and names the hosts in KESTRO_NODE_HOSTS
// ("ADDRESS=DELAY" or "ADDRESS=lost", blank-separated). Without it the test does nothing:
// these addresses exist only inside that namespace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/icmp.h"

namespace {

namespace icmp = platform::icmp;

constexpr std::uint32_t kTimeoutMs = 3000;
constexpr std::uint32_t kSilentTimeoutMs = 400;
// The system's tick may be this coarse: a round trip or a wait measured with it can come out
// short by up to one tick.
constexpr std::uint32_t kTickMs = 16;
// No route of the namespace leads there (its hosts' routes are host routes).
constexpr const char* kUnrouted = "198.18.200.1";

struct Host {
  std::string address;
  std::uint32_t address32 = 0;
  bool answers = false;
  std::uint32_t delayMs = 0;
};

std::uint32_t Dotted(const std::string& text) {
  std::uint32_t value = 0;
  std::istringstream in(text);
  for (int part = 0; part < 4; ++part) {
    unsigned octet = 0;
    char dot = 0;
    in >> octet;
    if (part < 3) in >> dot;
    value = value << 8 | (octet & 0xFF);
  }
  return value;
}

std::vector<Host> NamespaceHosts() {
  std::vector<Host> hosts;
  const char* list = std::getenv("KESTRO_NODE_HOSTS");
  std::istringstream in(list != nullptr ? list : "");
  std::string spec;
  while (in >> spec) {
    const std::size_t equals = spec.find('=');
    Host host;
    host.address = spec.substr(0, equals);
    host.address32 = Dotted(host.address);
    const std::string delay = spec.substr(equals + 1);
    host.answers = delay != "lost";
    if (host.answers) host.delayMs = static_cast<std::uint32_t>(std::stoul(delay));
    hosts.push_back(host);
  }
  return hosts;
}

class IcmpNodeHosts : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("KESTRO_NODE_HOSTS") == nullptr) {
      GTEST_SKIP() << "runs only inside the namespace kestro-wine-netns makes: ctest -R icmp_netns_tests";
    }
    hosts_ = NamespaceHosts();
    for (const Host& host : hosts_) (host.answers ? answering_ : silent_).push_back(host);
    ASSERT_FALSE(answering_.empty());
    ASSERT_FALSE(silent_.empty());
    ASSERT_TRUE(icmp::Available());
  }

  std::vector<Host> hosts_;
  std::vector<Host> answering_;
  std::vector<Host> silent_;
};

// All answering hosts at once, each from a thread of its own with data of its own: every
// reply carries its own request's data, no sooner than its host's delay.
TEST_F(IcmpNodeHosts, HostsAnswerAfterTheirDelaysEachWithItsOwnData) {
  std::vector<icmp::EchoReply> replies(answering_.size());
  std::vector<std::string> sent(answering_.size());
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < answering_.size(); ++i) {
    sent[i] = "probe of " + answering_[i].address + std::string(i * 13 + 1, static_cast<char>('a' + i));
    callers.emplace_back([&, i] { replies[i] = icmp::Echo(answering_[i].address32, sent[i], kTimeoutMs); });
  }
  for (std::thread& caller : callers) caller.join();
  for (std::size_t i = 0; i < answering_.size(); ++i) {
    SCOPED_TRACE(answering_[i].address);
    EXPECT_EQ(replies[i].status, icmp::kSuccess);
    EXPECT_EQ(replies[i].data, sent[i]);
    EXPECT_GE(replies[i].roundTripMs + kTickMs, answering_[i].delayMs);
    EXPECT_LT(replies[i].roundTripMs, kTimeoutMs);
  }
}

// The prober's own request: 64 bytes of 0xAA, one host after another.
TEST_F(IcmpNodeHosts, ProbeRequestComesBackFromEveryAnsweringHost) {
  const std::string data(64, '\xAA');
  for (const Host& host : answering_) {
    SCOPED_TRACE(host.address);
    const icmp::EchoReply reply = icmp::Echo(host.address32, data, kTimeoutMs);
    EXPECT_EQ(reply.status, icmp::kSuccess);
    EXPECT_EQ(reply.data, data);
    EXPECT_GE(reply.roundTripMs + kTickMs, host.delayMs);
  }
}

TEST_F(IcmpNodeHosts, SilentHostTimesOutAfterTheTimeout) {
  for (const Host& host : silent_) {
    SCOPED_TRACE(host.address);
    const std::uint32_t started = platform::clock::TickCount();
    const icmp::EchoReply reply = icmp::Echo(host.address32, "anyone there", kSilentTimeoutMs);
    const std::uint32_t waited = platform::clock::TickCount() - started;
    EXPECT_EQ(reply.status, icmp::kTimedOut);
    EXPECT_TRUE(reply.data.empty());
    EXPECT_GE((waited + kTickMs) * platform::clock::TimeScale(), kSilentTimeoutMs);
  }
}

TEST_F(IcmpNodeHosts, AddressWithoutRouteIsUnreachable) {
  for (const Host& host : hosts_) ASSERT_NE(host.address, kUnrouted);
  const icmp::EchoReply reply = icmp::Echo(Dotted(kUnrouted), "nowhere", kTimeoutMs);
  EXPECT_EQ(reply.status, icmp::kNetUnreachable);
  EXPECT_TRUE(reply.data.empty());
}

}  // namespace
