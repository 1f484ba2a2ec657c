#include "platform/icmp.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/clock.h"
#include "testing/netns.h"

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::uint32_t kTimeoutMs = 1000;

// The kernel answers at most a burst of 50 echoes at once (net.ipv4.icmp_msgs_burst) and
// drops the rest, so the callers together stay below it.
constexpr int kCallers = 10;
constexpr int kEchoesEach = 4;

// Sends `count` echoes from each of `threads` threads at once; each request carries data
// of its own (and of its own length), so a reply taken by the wrong caller shows.
void ExpectConcurrentEchoesMatch(int threads, int count) {
  std::vector<std::vector<platform::icmp::EchoReply>> replies(threads);
  std::vector<std::vector<std::string>> sent(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([t, count, &replies, &sent] {
      for (int i = 0; i < count; ++i) {
        std::string data = "thread " + std::to_string(t) + " echo " + std::to_string(i) + " ";
        data.append(static_cast<std::size_t>(t * 7 + i), static_cast<char>('a' + t));
        sent[t].push_back(data);
        replies[t].push_back(platform::icmp::Echo(kLoopback, data, kTimeoutMs));
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int t = 0; t < threads; ++t) {
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(sent[t][i]);
      EXPECT_EQ(replies[t][i].status, platform::icmp::kSuccess);
      EXPECT_EQ(replies[t][i].data, sent[t][i]);
    }
  }
}

TEST(IcmpEcho, LoopbackAnswersWithItsData) {
  const std::string data(64, '\xAA');
  const platform::icmp::EchoReply reply = platform::icmp::Echo(kLoopback, data, kTimeoutMs);
  ASSERT_EQ(reply.status, platform::icmp::kSuccess);
  EXPECT_EQ(reply.data, data);
  EXPECT_LE(reply.roundTripMs, kTimeoutMs);
}

TEST(IcmpEcho, EmptyAndLargestDataComeBack) {
  for (const std::string& data : {std::string(), std::string(platform::icmp::kMaxData, 'z')}) {
    SCOPED_TRACE(data.size());
    const platform::icmp::EchoReply reply = platform::icmp::Echo(kLoopback, data, kTimeoutMs);
    EXPECT_EQ(reply.status, platform::icmp::kSuccess);
    EXPECT_EQ(reply.data, data);
  }
}

TEST(IcmpEcho, RefusesDataOverTheLimit) {
  const std::string data(platform::icmp::kMaxData + 1, 'z');
  EXPECT_EQ(platform::icmp::Echo(kLoopback, data, kTimeoutMs).status, platform::icmp::kInvalidParameter);
}

TEST(IcmpEcho, ConcurrentCallersEachGetTheirOwnReply) { ExpectConcurrentEchoesMatch(kCallers, kEchoesEach); }

// Each echo test runs in a namespace of its own; the namespace's ping_group_range decides
// which kind of socket the facility gets: the unprivileged datagram socket, or (when no
// group may use it) the raw socket it falls back to.
class IcmpInNamespace : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing_support::NamespacesAvailable(why)) GTEST_SKIP() << why;
    namespace_ = std::make_unique<testing_support::NetworkNamespace>();
    ASSERT_TRUE(namespace_->created());
    const bool datagram = GetParam();
    bool datagramOpens = false;
    ASSERT_TRUE(namespace_->Run([&] {
      // /proc/sys/net shows the namespace of the thread that opens it.
      std::ofstream("/proc/sys/net/ipv4/ping_group_range") << (datagram ? "0 0" : "1 0");
      const int probe = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
      datagramOpens = probe >= 0;
      if (probe >= 0) ::close(probe);
    }));
    ASSERT_EQ(datagramOpens, datagram);
  }

  std::unique_ptr<testing_support::NetworkNamespace> namespace_;
};

TEST_P(IcmpInNamespace, ConcurrentEchoesOnLoopbackMatch) {
  ASSERT_TRUE(namespace_->Run([] { ExpectConcurrentEchoesMatch(kCallers, kEchoesEach); }));
}

TEST_P(IcmpInNamespace, UnansweredEchoTimesOutAfterItsTimeout) {
  // Routed into a TUN interface that nobody reads: the request leaves and nothing answers.
  ASSERT_TRUE(namespace_->AddTun(testing_support::kTunName, testing_support::kTunAddress,
                                 testing_support::kTunPeer, ""));
  constexpr std::uint32_t kPeer = 0xC6130001;  // 198.19.0.1, the TUN's peer
  constexpr std::uint32_t kShortTimeoutMs = 300;
  platform::icmp::EchoReply reply;
  std::uint32_t started = 0;
  std::uint32_t ended = 0;
  ASSERT_TRUE(namespace_->Run([&] {
    started = platform::clock::TickCount();
    reply = platform::icmp::Echo(kPeer, "unanswered", kShortTimeoutMs);
    ended = platform::clock::TickCount();
  }));
  EXPECT_EQ(reply.status, platform::icmp::kTimedOut);
  EXPECT_TRUE(reply.data.empty());
  EXPECT_GE((ended - started) * platform::clock::TimeScale(), kShortTimeoutMs);
}

TEST_P(IcmpInNamespace, OthersRepliesDoNotAnswerAnUnansweredEcho) {
  ASSERT_TRUE(namespace_->AddTun(testing_support::kTunName, testing_support::kTunAddress,
                                 testing_support::kTunPeer, ""));
  constexpr std::uint32_t kPeer = 0xC6130001;  // 198.19.0.1, the TUN's peer
  platform::icmp::EchoReply unanswered;
  std::atomic<bool> waiting{true};
  std::atomic<int> answered{0};
  ASSERT_TRUE(namespace_->Run([&] {
    std::thread lonely([&] {
      unanswered = platform::icmp::Echo(kPeer, "nobody answers this", 500);
      waiting = false;
    });
    // Replies keep arriving on loopback the whole time the lonely echo waits.
    while (waiting) {
      if (platform::icmp::Echo(kLoopback, "someone else's", kTimeoutMs).status == platform::icmp::kSuccess) ++answered;
    }
    lonely.join();
  }));
  EXPECT_GT(answered.load(), 0);
  EXPECT_EQ(unanswered.status, platform::icmp::kTimedOut);
  EXPECT_TRUE(unanswered.data.empty());
}

TEST_P(IcmpInNamespace, AddressWithoutRouteIsUnreachable) {
  platform::icmp::EchoReply reply;
  ASSERT_TRUE(namespace_->Run([&] { reply = platform::icmp::Echo(0xC6120505, "nowhere", kTimeoutMs); }));
  EXPECT_EQ(reply.status, platform::icmp::kNetUnreachable);
}

INSTANTIATE_TEST_SUITE_P(SocketKinds, IcmpInNamespace, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Datagram" : "Raw");
                         });

}  // namespace
