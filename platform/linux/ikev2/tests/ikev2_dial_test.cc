// Dialing through the dial-up facility with the real dialers: IKEv2 against the test node
// (charon in a namespace of its own, linked to this process's namespace), L2TP and PPTP
// answering their error at once.
#include <gtest/gtest.h>
#include <net/if.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "ikev2/failure_reason.h"
#include "ikev2/trusted_roots.h"
#include "ras/dial_states.h"
#include "netns/programs.h"
#include "platform/icmp.h"
#include "platform/ras.h"
#include "testing/files.h"
#include "testing/ike_node.h"
#include "testing/netns.h"

namespace platform::ikev2 {
namespace {

namespace fs = std::filesystem;
namespace ras = platform::ras;
using testing_support::IkeNode;

constexpr const char* kEntry = "Kestro";

struct Surroundings {
  fs::path systemRoot;
  bool isolated = false;
  std::string whyNot;
};

// The process takes a network namespace of its own before main, while it has one thread;
// the dialers (and their charon) run in it, and the node's link ends in it.
const Surroundings& Surrounding() {
  static const Surroundings surroundings = [] {
    Surroundings made;
    made.systemRoot = fs::temp_directory_path() / ("kestro-ikev2-test-" + std::to_string(std::random_device()()));
    made.isolated = testing_support::IsolateProcessNetwork("nameserver 198.18.0.53\n", made.whyNot);
    ::setenv("KESTRO_SYSTEM_ROOT", made.systemRoot.c_str(), 1);
    ::setenv("KESTRO_INSTALL_DIR", KESTRO_STAGE_DIR, 1);
    ::unsetenv("KESTRO_DIALER");
    return made;
  }();
  return surroundings;
}

class SurroundingsCleanUp : public ::testing::Environment {
 public:
  void TearDown() override { fs::remove_all(Surrounding().systemRoot); }
};
[[maybe_unused]] ::testing::Environment* const kSurroundings =
    (Surrounding(), ::testing::AddGlobalTestEnvironment(new SurroundingsCleanUp));

// What the notifier was told, in order. The dial's watcher may still call the notifier after
// the dial's record is gone, so what it writes into outlives the Events that hands it out.
class Events {
 public:
  ras::Notifier Notifier() {
    return [log = log_](std::uint32_t, std::uint32_t state, std::uint32_t error) {
      std::lock_guard<std::mutex> lock(log->mutex);
      (error != 0 ? log->errors : log->states).push_back(error != 0 ? error : state);
    };
  }
  std::vector<std::uint32_t> States() const {
    std::lock_guard<std::mutex> lock(log_->mutex);
    return log_->states;
  }
  std::vector<std::uint32_t> Errors() const {
    std::lock_guard<std::mutex> lock(log_->mutex);
    return log_->errors;
  }
  bool Has(std::uint32_t state) const {
    auto states = States();
    return std::find(states.begin(), states.end(), state) != states.end();
  }

 private:
  struct Log {
    std::mutex mutex;
    std::vector<std::uint32_t> states;
    std::vector<std::uint32_t> errors;
  };
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

// Polls until `done` holds or a generous real-time limit passes; false on the limit.
template <typename Done>
bool WaitUntil(Done done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

long DialEntry(std::uint32_t strategy, const std::string& server, const std::string& user,
               const std::string& password, Events& events, ras::Connection& connection) {
  ras::Entry entry;
  entry.type = 2;
  entry.vpnStrategy = strategy;
  entry.localPhoneNumber = server;
  if (long error = ras::SetEntryProperties(kEntry, entry); error != 0) return error;
  return ras::Dial({kEntry, server, user, password, ""}, events.Notifier(), connection);
}

bool TunnelExists() { return ::if_nametoindex("ipsec0") != 0; }

// Every file under `folder` whose bytes hold `secret`.
std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& secret) {
  std::vector<std::string> holding;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (it->is_regular_file() && testing_support::ReadFileBytes(it->path()).find(secret) != std::string::npos) {
      holding.push_back(it->path());
    }
  }
  return holding;
}

bool NothingOfTheDialLeft() {
  const fs::path folder = Surrounding().systemRoot / "run/kestro/ikev2";
  return ras::ActiveConnections().empty() && !TunnelExists() && (!fs::exists(folder) || fs::is_empty(folder));
}

class IkeDialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Surrounding().isolated) GTEST_SKIP() << Surrounding().whyNot;
    node_ = std::make_unique<IkeNode>();
    if (!node_->started()) GTEST_SKIP() << node_->why();
    ASSERT_NE(AddTrustedRoot(node_->caCertificate()), AddResult::Failed);
  }
  void TearDown() override {
    EXPECT_TRUE(WaitUntil(NothingOfTheDialLeft)) << "a connection, ipsec0 or a private folder outlived its dialer";
    node_.reset();
    fs::remove_all(Surrounding().systemRoot);
  }

  std::unique_ptr<IkeNode> node_;
};

// Dials the node with its own account and waits until connected.
void Connect(IkeNode& node, Events& events, ras::Connection& connection) {
  ASSERT_EQ(DialEntry(ras::kVpnStrategyIkev2Only, IkeNode::kNodeAddress, node.user(), node.password(), events,
                      connection),
            0);
  ASSERT_TRUE(WaitUntil([&] { return events.Has(ras::kStateConnected) || !events.Errors().empty(); }));
  ASSERT_TRUE(events.Errors().empty()) << "error " << events.Errors().front();
}

TEST_F(IkeDialTest, ConnectsCarriesAnEchoAndHangsUp) {
  Events events;
  ras::Connection connection = 0;
  Connect(*node_, events, connection);
  if (HasFatalFailure()) return;
  // The states of an IKEv2 dial in the order the dial-up service reports them.
  std::vector<std::uint32_t> expected(platform::ras_host::kConnectStates.begin(),
                                      platform::ras_host::kConnectStates.end());
  expected.push_back(ras::kStateConnected);
  EXPECT_EQ(events.States(), expected);

  auto active = ras::ActiveConnections();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].interfaceName, "ipsec0");
  EXPECT_TRUE(active[0].address.starts_with("198.19.100.")) << active[0].address;
  ras::ConnectionStatus status;
  ASSERT_EQ(ras::GetConnectStatus(connection, status), 0);
  EXPECT_EQ(status.deviceName, "ipsec0");

  // The password reached charon over its socket only: no file holds it.
  EXPECT_EQ(FilesHolding(Surrounding().systemRoot, node_->password()), std::vector<std::string>{});

  // The connection routes nothing by itself: until a route leads there, the node's inner
  // address is out of reach (a reply through the tunnel would come within milliseconds).
  EXPECT_NE(platform::icmp::Echo(0xC613C801, "kestro", 2000).status, platform::icmp::kSuccess)
      << "the dialer routed traffic into the tunnel by itself";

  // An echo to the node's inner address goes through the tunnel and comes back.
  auto ip = testing_support::netns_programs::IpProgram();
  ASSERT_EQ(testing_support::netns_programs::Run(
                ip, {"route", "add", std::string(IkeNode::kTunnelTarget) + "/32", "dev", "ipsec0"})
                .status,
            0);
  const std::uint64_t before = node_->TunnelPacketsReceived();
  auto reply = platform::icmp::Echo(0xC613C801, "kestro", 3000);  // 198.19.200.1
  EXPECT_EQ(reply.status, platform::icmp::kSuccess);
  EXPECT_EQ(reply.data, "kestro");
  EXPECT_GT(node_->TunnelPacketsReceived(), before);

  ASSERT_EQ(ras::HangUp(connection), 0);
  ASSERT_TRUE(WaitUntil([&] { return events.Has(ras::kStateDisconnected); }));
  // "disconnected" comes once the tunnel and its address are gone, with the private folder.
  EXPECT_FALSE(TunnelExists());
  EXPECT_TRUE(NothingOfTheDialLeft());
  EXPECT_NE(ras::GetConnectStatus(connection, status), 0);
}

TEST_F(IkeDialTest, AConnectionTheNodeEndsIsReportedDisconnected) {
  Events events;
  ras::Connection connection = 0;
  Connect(*node_, events, connection);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(node_->EndConnections());
  ASSERT_TRUE(WaitUntil([&] { return events.Has(ras::kStateDisconnected); }));
  EXPECT_TRUE(WaitUntil(NothingOfTheDialLeft));
  EXPECT_TRUE(events.Errors().empty());
}

TEST_F(IkeDialTest, AHangUpWhileDialingLeavesNothing) {
  Events events;
  ras::Connection connection = 0;
  // An address on the node's link that no host holds: the attempt stays unanswered.
  ASSERT_EQ(DialEntry(ras::kVpnStrategyIkev2Only, "198.18.7.9", node_->user(), node_->password(), events,
                      connection),
            0);
  ASSERT_TRUE(WaitUntil([&] { return events.Has(2); })) << "the dialer began connecting";
  ASSERT_EQ(ras::HangUp(connection), 0);
  EXPECT_TRUE(WaitUntil(NothingOfTheDialLeft));
  EXPECT_FALSE(events.Has(ras::kStateConnected));
}

TEST_F(IkeDialTest, FailuresAnswerTheirErrorNumbers) {
  const std::string foreignCa = testing_support::ForeignCaCertificate();
  ASSERT_FALSE(foreignCa.empty());
  struct Case {
    const char* name;
    std::string server;
    std::string password;
    std::string trusted;  // the one trusted root, or none
    long error;
  };
  const Case cases[] = {
      {"wrong password", IkeNode::kNodeAddress, "not-" + node_->password(), node_->caCertificate(),
       kErrorAuthenticationFailed},
      {"name that does not resolve", "no-such-node.invalid", node_->password(), node_->caCertificate(),
       kErrorServerNameNotResolved},
      {"node certificate from another authority", IkeNode::kNodeAddress, node_->password(), foreignCa,
       kErrorCredentialsUnacceptable},
      {"no trusted root at all", IkeNode::kNodeAddress, node_->password(), "", kErrorCredentialsUnacceptable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(TrustedRootsFolder());
    if (!c.trusted.empty()) {
      ASSERT_EQ(AddTrustedRoot(c.trusted), AddResult::Added);
    }
    Events events;
    ras::Connection connection = 0;
    ASSERT_EQ(DialEntry(ras::kVpnStrategyIkev2Only, c.server, node_->user(), c.password, events, connection), 0);
    ASSERT_TRUE(WaitUntil([&] { return !events.Errors().empty(); }));
    EXPECT_EQ(events.Errors(), std::vector<std::uint32_t>{static_cast<std::uint32_t>(c.error)});
    EXPECT_FALSE(events.Has(ras::kStateConnected));
    EXPECT_TRUE(WaitUntil(NothingOfTheDialLeft));
  }
}

// A node answering several server addresses, as the demo world's does, with a certificate
// from the CA this build ships: a client trusting only the shipped certificate reaches each
// address, and the node names the address dialed.
class IkeNodeAddressesTest : public IkeDialTest {
 protected:
  void SetUp() override {
    if (!Surrounding().isolated) GTEST_SKIP() << Surrounding().whyNot;
    node_ = std::make_unique<IkeNode>(testing_support::IkeNodeOptions{{"198.18.64.11", "198.18.64.12"}, {}});
    if (!node_->started()) GTEST_SKIP() << node_->why();
    const std::string shipped = testing_support::ReadFileBytes(KESTRO_STAGE_DIR "/KestroNode_CA.crt");
    if (shipped != node_->caCertificate()) GTEST_SKIP() << "this build ships a node CA whose key it does not hold";
    ASSERT_NE(AddTrustedRoot(shipped), AddResult::Failed);
  }
};

TEST_F(IkeNodeAddressesTest, EveryServerAddressConnectsUnderTheShippedCertificate) {
  for (const char* server : {"198.18.64.12", IkeNode::kNodeAddress}) {
    SCOPED_TRACE(server);
    Events events;
    ras::Connection connection = 0;
    ASSERT_EQ(DialEntry(ras::kVpnStrategyIkev2Only, server, node_->user(), node_->password(), events, connection), 0);
    ASSERT_TRUE(WaitUntil([&] { return events.Has(ras::kStateConnected) || !events.Errors().empty(); }));
    EXPECT_EQ(events.Errors(), std::vector<std::uint32_t>{});
    ASSERT_EQ(ras::HangUp(connection), 0);
    EXPECT_TRUE(WaitUntil(NothingOfTheDialLeft));
  }
}

TEST(PppDialTest, L2tpAndPptpAnswerTheirErrorAtOnce) {
  for (std::uint32_t strategy : {ras::kVpnStrategyL2tpOnly, ras::kVpnStrategyPptpOnly}) {
    SCOPED_TRACE(strategy);
    Events events;
    ras::Connection connection = 0;
    ASSERT_EQ(DialEntry(strategy, "198.18.7.1", "user", "password", events, connection), 0);
    ASSERT_TRUE(WaitUntil([&] { return !events.Errors().empty(); }));
    EXPECT_EQ(events.Errors(), std::vector<std::uint32_t>{static_cast<std::uint32_t>(kErrorNoPppProtocols)});
    EXPECT_TRUE(events.States().empty());
  }
}

}  // namespace
}  // namespace platform::ikev2
