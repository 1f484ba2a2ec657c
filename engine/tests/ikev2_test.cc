// The engine dialing IKEv2 for real: the installed ikev2-dialer against the IKEv2 test node
// (charon as responder in a namespace linked to this process's own), and the L2TP and PPTP
// dialers' refusal. Skipped where root, namespaces or strongSwan are missing.
#include <gtest/gtest.h>
#include <net/if.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/hex.h"
#include "common/triple_des.h"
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
// Another address of the node that only the tunnel reaches, outside kGameList.
constexpr const char* kOtherTarget = "198.19.201.1";
constexpr std::uint32_t kOtherTargetAddress = 0xC613C901;

bool TunnelExists() { return ::if_nametoindex("ipsec0") != 0; }

bool Ip(const std::string& arguments) { return std::system(("ip " + arguments + " >/dev/null 2>&1").c_str()) == 0; }

// The machine's own way out, which the engine takes for the physical gateway: a link whose
// other end holds no address, so its gateway never answers and what leaves by it reaches
// none of the node's hosts.
constexpr const char* kUplink = "kuplink";

bool AddUplink() {
  const std::string uplink = kUplink;
  return Ip("link add " + uplink + " type veth peer name " + uplink + "-end") &&
         Ip("addr add 198.18.9.2/24 dev " + uplink) && Ip("link set " + uplink + "-end up") &&
         Ip("link set " + uplink + " up") && Ip("route add default via 198.18.9.1 dev " + uplink);
}

bool Answers(std::uint32_t address, std::uint32_t timeoutMs) {
  return platform::icmp::Echo(address, "kestro", timeoutMs).status == platform::icmp::kSuccess;
}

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
    node_ = std::make_unique<IkeNode>(testing_support::IkeNodeOptions{{}, {kOtherTarget}});
    if (!node_->started()) GTEST_SKIP() << node_->why();
    ASSERT_NE(platform::ikev2::AddTrustedRoot(node_->caCertificate()), platform::ikev2::AddResult::Failed);
    ASSERT_TRUE(AddUplink());
  }

  void TearDown() override {
    EngineTest::TearDown();
    EXPECT_TRUE(WaitUntil([] { return !TunnelExists(); })) << "ipsec0 outlived the stop";
    node_.reset();
    Ip(std::string("link del ") + kUplink);
    RestoreRouteList();
    ::setenv("KESTRO_DIALER", testing_support::ScriptedDialerPath().c_str(), 1);
  }

  // The installation's route list file holds `blocks` ("DESTINATION MASK" each) until the
  // test ends.
  static void WriteRouteList(const std::vector<std::string>& blocks) {
    ASSERT_NE(common::LoadTripleDes(), nullptr) << "no cipher library to encipher the route list with";
    const fs::path file = Installed().installDir / "ArraySet.acl";
    fs::remove(file);
    std::ofstream out(file, std::ios::binary);
    for (const std::string& block : blocks) {
      out << common::BytesToHex(common::CipherBlocks(common::LoadTripleDes(), common::SystemKey(), block, true))
          << "\r\n";
    }
  }

  static void RestoreRouteList() {
    const fs::path file = Installed().installDir / "ArraySet.acl";
    if (fs::is_symlink(fs::symlink_status(file))) return;
    fs::remove(file);
    fs::create_symlink(fs::path(KESTRO_STAGE_DIR) / "ArraySet.acl", file);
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

// Once accelerated, the tunnel carries what the engine's route sets lead into it and nothing
// else: whatever the dialer's daemon would route by itself, a host of the node that the
// ranges do not cover stays out of reach, as it was before the acceleration.
TEST_F(IkeEngineTest, OnlyTheRangesOfTheRouteSetsGoThroughTheTunnel) {
  struct Case {
    const char* name;
    bool smart;
    const char* ranges;      // the game list, or the route list file's one block
    std::uint32_t inside;    // a host of the node the ranges cover
    std::uint32_t outside;   // a host of the node they do not
  };
  const Case cases[] = {
      {"game list of the first host", false, kGameList, kTunnelTarget, kOtherTargetAddress},
      {"game list of the other host", false, "198.19.201.0:255.255.255.0", kOtherTargetAddress, kTunnelTarget},
      {"smart, route list file of the first host", true, "198.19.200.0 255.255.255.0", kTunnelTarget,
       kOtherTargetAddress},
      {"smart, route list file of the other host", true, "198.19.201.0 255.255.255.0", kOtherTargetAddress,
       kTunnelTarget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetInstallation();
    ASSERT_NE(platform::ikev2::AddTrustedRoot(node_->caCertificate()), platform::ikev2::AddResult::Failed);
    if (c.smart) {
      ASSERT_NO_FATAL_FAILURE(WriteRouteList({c.ranges}));
      SmartAcceleration(IkeNode::kNodeAddress, node_->user().c_str(), node_->password().c_str(), 0, 0, "");
    } else {
      GameAcceleration(IkeNode::kNodeAddress, node_->user().c_str(), node_->password().c_str(), 0, 0, c.ranges, "");
    }
    ASSERT_TRUE(WaitUntil([] { return LogHas("连接成功建立"); })) << LogText();
    ASSERT_EQ(AddRouting(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Answers(c.inside, 200); })) << "the covered host answers through the tunnel";
    // The tunnel carries echoes now; a reply that was to come would come well within this.
    EXPECT_FALSE(Answers(c.outside, 2000)) << "a host outside the ranges was reached through the tunnel";
    StopAndWaitIdle();
    ASSERT_TRUE(WaitUntil([] { return !TunnelExists(); }));
  }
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
