// The engine dialing IKEv2 for real: the installed ikev2-dialer against the IKEv2 test node
// (charon as responder in a namespace linked to this process's own), and the L2TP and PPTP
// dialers' refusal. Skipped where root, namespaces or strongSwan are missing.
#include <gtest/gtest.h>
#include <net/if.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/dialnet.h"
#include "engine_fixture.h"
#include "ikev2/trusted_roots.h"
#include "platform/icmp.h"
#include "platform/iphelper.h"
#include "testing/ike_node.h"
#include "testing/scripted_dialer.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;
using testing_support::IkeNode;

// The engine's rules at their real length: the node refuses a wrong password only after its
// two-second delay, which must fall inside the engine's ten-second attempt.
[[maybe_unused]] const bool kRealTime = (Installed(), ::setenv("KESTRO_TIME_SCALE", "1", 1) == 0);

constexpr const char* kGameList = "198.19.200.0:255.255.255.0";
constexpr std::uint32_t kTunnelTarget = 0xC613C801;  // IkeNode::kTunnelTarget, 198.19.200.1

bool TunnelExists() { return ::if_nametoindex("ipsec0") != 0; }

class IkeEngineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!Installed().isolated) GTEST_SKIP() << Installed().whyNotIsolated;
    // The real dialers, found beside the engine as an installation has them.
    ::unsetenv("KESTRO_DIALER");
    for (const char* dialer : {"ikev2-dialer", "l2tp-dialer", "pptp-dialer"}) {
      fs::path link = Installed().installDir / dialer;
      if (!fs::exists(fs::symlink_status(link))) fs::create_symlink(fs::path(KESTRO_STAGE_DIR) / dialer, link);
    }
    node_ = std::make_unique<IkeNode>();
    if (!node_->started()) GTEST_SKIP() << node_->why();
    ASSERT_NE(platform::ikev2::AddTrustedRoot(node_->caCertificate()), platform::ikev2::AddResult::Failed);
  }

  void TearDown() override {
    EngineTest::TearDown();
    EXPECT_TRUE(WaitUntil([] { return !TunnelExists(); })) << "ipsec0 outlived the stop";
    node_.reset();
    ::setenv("KESTRO_DIALER", testing_support::ScriptedDialerPath().c_str(), 1);
  }

  void Accelerate(int mode, const std::string& password) {
    GameAcceleration(IkeNode::kNodeAddress, node_->user().c_str(), password.c_str(), mode, 0, kGameList, "");
  }

  std::unique_ptr<IkeNode> node_;
};

TEST_F(IkeEngineTest, ModeZeroCarriesTheGameThroughTheTunnelUntilTheStop) {
  Accelerate(0, node_->password());
  // The notifier's last step on a connection is its log line.
  ASSERT_TRUE(WaitUntil([] { return LogHas("连接成功建立"); })) << LogText();
  // The client's whole rule for a connection: both keys "1" and the tunnel kind.
  EXPECT_EQ(Status("issuccess"), "1");
  EXPECT_EQ(Status("speedsuccess"), "1") << "the dial passed the settings state";
  EXPECT_EQ(Status("加速模式"), "0");

  EXPECT_EQ(AddRouting(), 0);
  auto& host = platform::iphelper::HostIpHelper();
  std::uint32_t through = 0;
  ASSERT_EQ(host.GetBestInterface(kTunnelTarget, through), 0);
  EXPECT_EQ(through, ::if_nametoindex("ipsec0")) << "the game list's route leads through ipsec0";
  std::vector<platform::iphelper::Adapter> adapters;
  ASSERT_EQ(host.GetAdapters(adapters), 0);
  auto tunnel = std::find_if(adapters.begin(), adapters.end(), [](const auto& a) { return a.name == "ipsec0"; });
  ASSERT_NE(tunnel, adapters.end());
  EXPECT_EQ(tunnel->description, "Kestro") << "the adapter of the entry, as the tunnel search finds it";

  const std::uint64_t before = node_->TunnelPacketsReceived();
  auto reply = platform::icmp::Echo(kTunnelTarget, "game", 3000);
  EXPECT_EQ(reply.status, platform::icmp::kSuccess);
  EXPECT_GT(node_->TunnelPacketsReceived(), before) << "the echo arrived on the node's ipsec0";

  StopAndWaitIdle();
  EXPECT_FALSE(TunnelExists());
  std::vector<platform::iphelper::ForwardRow> rows;
  ASSERT_EQ(host.GetForwardTable(rows), 0);
  for (const auto& row : rows) EXPECT_NE(row.destination, kTunnelTarget & 0xFFFFFF00) << "a game route stayed";
}

TEST_F(IkeEngineTest, AWrongPasswordEndsModeZeroWithItsError) {
  Accelerate(0, "not-" + node_->password());
  ASSERT_TRUE(WaitUntil([] { return Status("endflag") == "1"; }));
  EXPECT_EQ(Status("Errorcode"), "691");
  EXPECT_NE(Status("issuccess"), "1");
}

TEST_F(IkeEngineTest, ANodeThatNeverAnswersTimesOut) {
  // An address on the node's link that no host holds: charon's requests go unanswered.
  GameAcceleration("198.18.7.9", node_->user().c_str(), node_->password().c_str(), 0, 0, kGameList, "");
  ASSERT_TRUE(WaitUntil([] { return Status("endflag") == "1"; }));
  EXPECT_EQ(Status("Errorcode"), "连接超时");
  EXPECT_NE(Status("issuccess"), "1");
}

TEST_F(IkeEngineTest, L2tpAndPptpModesAnswerTheirErrorAtOnce) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    ResetInstallation();
    ASSERT_NE(platform::ikev2::AddTrustedRoot(node_->caCertificate()), platform::ikev2::AddResult::Failed);
    Accelerate(mode, node_->password());
    ASSERT_TRUE(WaitUntil([] { return Status("endflag") == "1"; }));
    EXPECT_EQ(Status("Errorcode"), "720");
    StopAndWaitIdle();
  }
}

}  // namespace
}  // namespace engine_test
