// The route sets, the removal and the adapter probes against an in-memory routing table.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/hex.h"
#include "common/triple_des.h"
#include "engine_fixture.h"
#include "installed_engine_host.h"
#include "engine_log.h"
#include "engine_state.h"
#include "platform/ansi.h"
#include "platform/route_claims.h"
#include "route_list_file.h"
#include "routing.h"
#include "testing/fake_iphelper.h"
#include "testing/temp_dir.h"

namespace engine_test {
namespace {

namespace iphelper = platform::iphelper;
using engine::ParseAddressList;
using engine::RoutingRequest;

// The next hop tells the two ways apart: a route to kGateway stays outside the tunnel, while
// kTunnel is the PPP adapter's own address and leads into it.
constexpr const char* kGateway = "198.18.0.1";
constexpr const char* kTunnel = "198.19.0.2";
constexpr int kSmart = 0;
constexpr int kGame = 1;

// The in-memory table, whose interface look-up (the step of a route's add after its owner
// was found live and before the route is in the table) can be held once, so a stop can come
// in between.
class HoldingIpHelper : public testing_support::FakeIpHelper {
 public:
  // Arm before the set-up thread starts, or its look-up may pass through unheld. armed_ stays true
  // until Release, so a second look-up coming in the meantime waits as well.
  void HoldNextLookUp() {
    std::lock_guard lock(gate_);
    armed_ = true;
  }
  // False when no look-up came within a generous time.
  bool WaitUntilHeld() {
    // The predicate is checked before the first wait, so a look-up that was held before this call
    // is seen at once. holding_ is never cleared, so one object serves one hold.
    std::unique_lock lock(gate_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return holding_; });
  }
  // Needed even when WaitUntilHeld timed out: a look-up arriving later would otherwise wait
  // forever, and the join of its thread with it.
  void Release() {
    std::lock_guard lock(gate_);
    armed_ = false;
    changed_.notify_all();
  }

  // The inner block ends the gate's lock before the base class is called, so gate_ is not held
  // during the real look-up. While nothing is armed the call passes straight through.
  long GetBestInterface(std::uint32_t address, std::uint32_t& interfaceIndex) override {
    {
      std::unique_lock lock(gate_);
      if (armed_) {
        holding_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !armed_; });
      }
    }
    return FakeIpHelper::GetBestInterface(address, interfaceIndex);
  }

 private:
  std::mutex gate_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool holding_ = false;
};

class RoutingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::CreateLogFolder();
    iphelper::Adapter ethernet;
    ethernet.name = "eth0";
    ethernet.description = "eth0";
    ethernet.type = iphelper::kAdapterEthernet;
    ethernet.interfaceIndex = 2;
    ethernet.hardwareAddress = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x01};
    ethernet.addresses = {{iphelper::FromDotted("198.18.0.2"), iphelper::FromDotted("255.255.255.0")}};
    ethernet.gateway = iphelper::FromDotted(kGateway);
    iphelper::Adapter tunnel;
    tunnel.name = "ppp0";
    tunnel.description = "Kestro";
    tunnel.type = iphelper::kAdapterPpp;
    tunnel.interfaceIndex = 5;
    tunnel.addresses = {{iphelper::FromDotted(kTunnel), iphelper::FromDotted("255.255.255.255")}};
    ip_.adapters = {ethernet, tunnel};
    ip_.ethernet = iphelper::EthernetConfiguration{ethernet.addresses[0].address, ethernet.addresses[0].mask,
                                                   ethernet.gateway};
    ip_.dnsServers = {iphelper::FromDotted("198.18.0.53"), iphelper::FromDotted("198.18.0.54")};
    // The default route comes first on purpose: the smart test expects new routes to carry the
    // first row's metric, here 25. Its next hop is the gateway for the routes outside the tunnel;
    // without this row the set-up has no gateway for them, as the test without a default route
    // shows.
    ip_.AddRow("0.0.0.0", "0.0.0.0", kGateway, 2, 25);
    ip_.AddRow("198.18.0.0", "255.255.255.0", "198.18.0.2", 2, 25);
  }

  // Puts one flag into both login fields and names a route list that exists only after
  // WriteRouteList. owner and ownerLive keep their defaults; the tests about stopped attempts fill
  // them in before calling AddRouting.
  RoutingRequest Request(int callKind, int loginFlag, const char* login, const char* game = "") {
    RoutingRequest request;
    request.callKind = callKind;
    request.loginFlag = loginFlag;
    request.routingLoginFlag = loginFlag;
    request.loginList = ParseAddressList(login);
    request.gameList = ParseAddressList(game);
    request.routeListFile = (dir_.path() / "ArraySet.acl").string();
    request.tripleDes = common::LoadTripleDes();
    request.key = common::SystemKey();
    return request;
  }

  void WriteRouteList(const std::vector<std::string>& lines) {
    std::ofstream out(dir_.path() / "ArraySet.acl", std::ios::binary);
    for (const std::string& line : lines) {
      // Each line is enciphered on its own and written as hex, so the line ends stay readable in
      // the file. The stream is binary, which keeps the CR LF pair as written on every platform.
      out << common::BytesToHex(common::CipherBlocks(common::LoadTripleDes(), common::SystemKey(), line, true))
          << "\r\n";
    }
  }

  bool Has(const char* destination, const char* mask, const char* nextHop) {
    return ip_.HasRoute(destination, mask, nextHop);
  }

  // Declared before routing_, which is built on it: members are constructed in this order and
  // destroyed in reverse, so the table outlives the Routing that uses it.
  HoldingIpHelper ip_;
  engine::Routing routing_{ip_};
  testing_support::TempDir dir_;
};

TEST_F(RoutingTest, SmartWithoutLoginSendsTheLoginServersThroughTheGateway) {
  const char* login = "1.2.3.0:255.255.255.0|5.6.0.0:255.255.0.0";
  WriteRouteList({"203.0.113.0 255.255.255.0", "100.64.0.0 255.192.0.0 extra", "203.0.113.0 255.255.0.0"});
  EXPECT_EQ(routing_.AddRouting(Request(kSmart, 0, login)), 0);
  EXPECT_TRUE(Has("1.2.3.0", "255.255.255.0", kGateway));
  EXPECT_TRUE(Has("5.6.0.0", "255.255.0.0", kGateway));
  EXPECT_TRUE(Has("203.0.113.0", "255.255.255.0", kTunnel)) << "the first mask of a destination wins";
  EXPECT_FALSE(Has("203.0.113.0", "255.255.0.0", kTunnel));
  EXPECT_TRUE(Has("100.64.0.0", "255.192.0.0", kTunnel));
  EXPECT_TRUE(Has("8.8.8.8", "255.255.255.255", kGateway));
  EXPECT_TRUE(Has("198.18.0.53", "255.255.255.255", kTunnel));
  EXPECT_TRUE(Has("198.18.0.54", "255.255.255.255", kTunnel));
  EXPECT_EQ(ip_.addAttempts[0].destination, iphelper::FromDotted("100.64.0.0")) << "list blocks in key order";
  EXPECT_EQ(ip_.addAttempts[0].metrics[0], 25u) << "new routes copy the first row's metric";
  EXPECT_TRUE(LogHas("-----------------------------START"));
  EXPECT_TRUE(LogHas("-----------------------------END"));

  // The login list is passed again because its routes lead to the gateway, like the host's default
  // route: the next hop cannot tell them apart, so the removal goes by destination. Routes into
  // the tunnel need no list.
  EXPECT_TRUE(routing_.DeleteTable(ParseAddressList(login)));
  EXPECT_FALSE(Has("1.2.3.0", "255.255.255.0", kGateway)) << "removed by destination";
  EXPECT_FALSE(Has("5.6.0.0", "255.255.0.0", kGateway));
  EXPECT_FALSE(Has("8.8.8.8", "255.255.255.255", kGateway));
  EXPECT_FALSE(Has("100.64.0.0", "255.192.0.0", kTunnel)) << "every route through the tunnel goes";
  EXPECT_TRUE(Has("0.0.0.0", "0.0.0.0", kGateway)) << "the host's own routes stay";
  EXPECT_TRUE(Has("198.18.0.0", "255.255.255.0", "198.18.0.2"));
}

TEST_F(RoutingTest, SmartWithLoginSendsLoginServersWithAMaskThroughTheTunnel) {
  // No route list is written here, and the set-up still returns 0. With login flag 1 the masked
  // item goes into the tunnel, where flag 0 in the test above sent it to the gateway.
  EXPECT_EQ(routing_.AddRouting(Request(kSmart, 1, "1.2.3.0:255.255.255.0|1.2.3.4")), 0);
  EXPECT_TRUE(Has("1.2.3.0", "255.255.255.0", kTunnel));
  EXPECT_FALSE(Has("1.2.3.4", "255.255.255.255", kTunnel)) << "an item without a mask is skipped";
}

TEST_F(RoutingTest, GameSetSendsTheGameAndOptionallyItsLoginServersThroughTheTunnel) {
  struct Case {
    int loginFlag;
    bool loginRouted;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loginFlag);
    routing_.DeleteTable(ParseAddressList("1.2.3.0|1.2.4.0"));
    EXPECT_EQ(routing_.AddRouting(Request(kGame, c.loginFlag, "1.2.3.0:255.255.255.0|1.2.4.4", "10.0.0.0:255.0.0.0")), 0);
    EXPECT_TRUE(Has("10.0.0.0", "255.0.0.0", kTunnel));
    EXPECT_EQ(Has("1.2.3.0", "255.255.255.0", kTunnel), c.loginRouted);
    EXPECT_FALSE(Has("1.2.4.4", "255.255.255.255", kTunnel)) << "a login item without a mask is skipped";
    EXPECT_FALSE(Has("8.8.8.8", "255.255.255.255", kGateway)) << "only smart acceleration keeps 8.8.8.8 outside";
  }
}

TEST_F(RoutingTest, TheDnsSetHasARetryRuleOfItsOwn) {
  struct Case {
    const char* name;
    std::vector<const char*> servers;
    const char* failTwice;  // a destination whose first two adds fail
    const char* failOnce;   // a destination whose first add fails
    std::vector<const char*> routed;
    std::vector<const char*> notRouted;
  } cases[] = {
      {"one server: the empty second one ends the set", {"198.18.0.53"}, nullptr, nullptr, {"198.18.0.53"}, {}},
      {"a first failure ends the set even when the retry succeeds",
       {"198.18.0.53", "198.18.0.54", "198.18.0.55"}, nullptr, "198.18.0.53",
       {"198.18.0.53"}, {"198.18.0.54", "198.18.0.55"}},
      {"three servers all routed", {"198.18.0.53", "198.18.0.54", "198.18.0.55"}, nullptr, nullptr,
       {"198.18.0.53", "198.18.0.54", "198.18.0.55"}, {}},
      {"a second server failing twice stops before the third", {"198.18.0.53", "198.18.0.54", "198.18.0.55"},
       "198.18.0.54", nullptr, {"198.18.0.53"}, {"198.18.0.54", "198.18.0.55"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    routing_.DeleteTable({});
    ip_.dnsServers.clear();
    for (const char* server : c.servers) ip_.dnsServers.push_back(iphelper::FromDotted(server));
    if (c.failTwice) ip_.FailAdds(iphelper::FromDotted(c.failTwice), 2);
    if (c.failOnce) ip_.FailAdds(iphelper::FromDotted(c.failOnce), 1);
    EXPECT_EQ(routing_.AddRouting(Request(kGame, 0, "")), 0);
    for (const char* server : c.routed) EXPECT_TRUE(Has(server, "255.255.255.255", kTunnel)) << server;
    for (const char* server : c.notRouted) EXPECT_FALSE(Has(server, "255.255.255.255", kTunnel)) << server;
    ip_.FailAdds(iphelper::FromDotted("198.18.0.53"), 0);
    ip_.FailAdds(iphelper::FromDotted("198.18.0.54"), 0);
  }
}

TEST_F(RoutingTest, WithoutADefaultRouteSmartAddsNoDnsRoutesYetSucceeds) {
  ip_.routes.clear();
  EXPECT_EQ(routing_.AddRouting(Request(kSmart, 2, "")), 0);
  EXPECT_FALSE(Has("198.18.0.53", "255.255.255.255", kTunnel));
  std::size_t publicDnsTries = 0;
  // Adding the comparison's result counts the matching rows. The attempts are counted rather than
  // the table searched, because a route tried and refused would be missing from the table too.
  for (const auto& row : ip_.addAttempts) publicDnsTries += row.destination == iphelper::FromDotted("8.8.8.8");
  EXPECT_EQ(publicDnsTries, 0u) << "no gateway, no interface: the add fails before it reaches the table";
  EXPECT_TRUE(LogHas("-----------------------------END"));
}

TEST_F(RoutingTest, AFailedAddIsRetriedOnceThenItsSetStops) {
  ip_.FailAdds(iphelper::FromDotted("1.2.3.0"), 1);
  routing_.AddRouting(Request(kGame, 0, "", "1.2.3.0:255.255.255.0|1.2.4.0:255.255.255.0"));
  EXPECT_TRUE(Has("1.2.3.0", "255.255.255.0", kTunnel)) << "the retry added it";
  EXPECT_TRUE(Has("1.2.4.0", "255.255.255.0", kTunnel));

  routing_.DeleteTable({});
  ip_.FailAdds(iphelper::FromDotted("1.2.3.0"), 2);
  routing_.AddRouting(Request(kGame, 0, "", "1.2.3.0:255.255.255.0|1.2.4.0:255.255.255.0"));
  EXPECT_FALSE(Has("1.2.4.0", "255.255.255.0", kTunnel)) << "the set stopped at the failed item";
  EXPECT_TRUE(Has("198.18.0.53", "255.255.255.255", kTunnel)) << "the next set still ran";
}

TEST_F(RoutingTest, ADefaultRouteIntoTheTunnelIsRemoved) {
  ip_.AddRow("0.0.0.0", "0.0.0.0", kTunnel, 5, 1);
  routing_.AddRouting(Request(kGame, 0, ""));
  EXPECT_FALSE(Has("0.0.0.0", "0.0.0.0", kTunnel));
  EXPECT_TRUE(Has("0.0.0.0", "0.0.0.0", kGateway));
}

// A stop ends the attempt, then removes what the engine added. A route whose add had
// already found its attempt live must not come into the table after that removal, where
// nothing would take it away.
TEST_F(RoutingTest, ARouteBeingAddedWhenAStopSweepsTheTableDoesNotStay) {
  RoutingRequest request = Request(kSmart, 0, "1.2.3.0:255.255.255.0");
  const std::vector<iphelper::ForwardRow> before = ip_.routes;
  request.owner = engine::State().BeginAttempt(0, 0)->generation();
  request.ownerLive = [](std::uint64_t owner) { return engine::State().AttemptLive(owner); };
  ip_.HoldNextLookUp();
  std::thread setUp([&] { routing_.AddRouting(request); });
  // Kept and asserted only after the join: a failed ASSERT returns from the test at once, and
  // destroying a thread that is still joinable ends the whole process.
  const bool held = ip_.WaitUntilHeld();
  // The stop's steps, in its order.
  engine::State().MarkStoppedUpTo(request.owner);
  // By now the attempt counts as stopped, while its add still waits in the look-up. Both sweeps
  // run before Release, so a route entering the table afterwards would meet no further sweep, and
  // the adding side itself has to see that it does not stay.
  routing_.DeleteTable(request.loginList);
  routing_.RemoveUnownedRoutes(request.ownerLive);
  ip_.Release();
  setUp.join();
  ASSERT_TRUE(held) << "the set-up never looked up an interface";
  ASSERT_FALSE(ip_.addAttempts.empty());
  // The attempt is on record, so the held add did reach the table; the route's absence afterwards
  // does not come from an add that was never tried.
  EXPECT_EQ(ip_.addAttempts.front().destination, iphelper::FromDotted("1.2.3.0")) << "the held add went on";
  EXPECT_FALSE(Has("1.2.3.0", "255.255.255.0", kGateway));
  std::lock_guard lock(ip_.mutex);
  // The table is as it was before the set-up: whatever the host marks routes with.
  ASSERT_EQ(ip_.routes.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(iphelper::ToDotted(ip_.routes[i].destination), iphelper::ToDotted(before[i].destination));
    EXPECT_EQ(ip_.routes[i].nextHop, before[i].nextHop);
  }
}

// The same route as one the set-up adds is already there: the user's or another program's,
// with the number every program's route may carry, stays theirs through the sweeps while the
// attempt lives and after it ends; one an earlier attempt of ours left is taken over, kept
// while the new attempt lives and removed once it ends.
TEST_F(RoutingTest, TheSameRouteAlreadyThereStaysItsOwnersAndAnEarlierOneOfOursIsTakenOver) {
  const auto live = [](std::uint64_t owner) { return engine::State().AttemptLive(owner); };
  RoutingRequest earlier = Request(kGame, 0, "", "1.2.4.0:255.255.255.0");
  earlier.owner = engine::State().BeginAttempt(0, 0)->generation();
  earlier.ownerLive = live;
  routing_.AddRouting(earlier);
  ASSERT_TRUE(Has("1.2.4.0", "255.255.255.0", kTunnel));
  // That attempt stopped without a sweep (its process crashed, or the sweep was yet to come).
  engine::State().MarkStoppedUpTo(earlier.owner);
  // Same destination, mask, next hop and interface as the route the set-up will want. It is pushed
  // into the table directly rather than added through Routing, so no claim of ours is recorded for
  // it.
  iphelper::ForwardRow users;
  users.destination = iphelper::FromDotted("1.2.3.0");
  users.mask = iphelper::FromDotted("255.255.255.0");
  users.nextHop = iphelper::FromDotted(kTunnel);
  users.interfaceIndex = 5;
  users.type = iphelper::kRouteTypeIndirect;
  users.protocol = iphelper::kProtocolNetMgmt;
  {
    std::lock_guard lock(ip_.mutex);
    ip_.routes.push_back(users);
  }

  RoutingRequest request = Request(kGame, 0, "", "1.2.3.0:255.255.255.0|1.2.4.0:255.255.255.0");
  request.owner = engine::State().BeginAttempt(0, 0)->generation();
  request.ownerLive = live;
  routing_.AddRouting(request);
  routing_.RemoveUnownedRoutes(live);
  EXPECT_TRUE(Has("1.2.3.0", "255.255.255.0", kTunnel));
  EXPECT_TRUE(Has("1.2.4.0", "255.255.255.0", kTunnel)) << "taken over by the live attempt";
  // No record names the user's route, so no host's sweep can take it for ours. (The probe's
  // own claim goes at once.)
  const platform::route_claims::Claimed probe = platform::route_claims::Claim(users, request.owner);
  // Claim answers whether a record named the row before, but leaves a record of its own. If that
  // stayed, the sweeps below would find the user's route under an attempt that has ended and could
  // remove it.
  platform::route_claims::Withdraw(users, request.owner);
  EXPECT_FALSE(probe.namedBefore);

  engine::State().MarkStoppedUpTo(request.owner);
  routing_.RemoveUnownedRoutes(live);
  routing_.RemoveUnownedRoutes(live);
  EXPECT_TRUE(Has("1.2.3.0", "255.255.255.0", kTunnel)) << "the user's route went with the attempt";
  EXPECT_FALSE(Has("1.2.4.0", "255.255.255.0", kTunnel));
}

TEST_F(RoutingTest, DeleteTableWithoutAnAccelerationRemovesOnlyLoginServersAnd8888) {
  ip_.AddRow("8.8.8.8", "255.255.255.255", kGateway, 2);
  ip_.AddRow("1.2.3.0", "255.255.255.0", kGateway, 2);
  ip_.AddRow("9.9.9.0", "255.255.255.0", kGateway, 2);
  engine::Routing fresh(ip_);
  EXPECT_TRUE(fresh.DeleteTable(ParseAddressList("1.2.3.0:255.255.255.0")));
  EXPECT_FALSE(Has("8.8.8.8", "255.255.255.255", kGateway));
  EXPECT_FALSE(Has("1.2.3.0", "255.255.255.0", kGateway));
  EXPECT_TRUE(Has("9.9.9.0", "255.255.255.0", kGateway));
  EXPECT_TRUE(Has("0.0.0.0", "0.0.0.0", kGateway));
  ip_.tableReadable = false;
  EXPECT_FALSE(fresh.DeleteTable({}));
}

TEST_F(RoutingTest, TheTunnelSearchListsAdaptersUntilTheTunnelsFirstAddress) {
  ip_.adapters[1].description = "Kestro_M2";
  ip_.adapters[1].addresses.push_back({iphelper::FromDotted("198.19.0.3"), 0xFFFFFFFF});
  ::testing::internal::CaptureStdout();
  std::string found = routing_.FindTunnelAddress();
  std::string listing = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(found, kTunnel);
  // The listing is written in the system's ANSI text, as the host's console takes it.
  EXPECT_EQ(listing, ConsoleBytes(
            "网卡数量：1\n网卡名称：eth0\n网卡描述：eth0\n网卡类型：ETHERNET\n网卡MAC地址：02-00-5E-10-00-01\n"
            "网卡IP地址如下：\n该网卡上的IP数量：1\nIP 地址：198.18.0.2\n子网地址：255.255.255.0\n"
            "网关地址：198.18.0.1\n" + std::string(68, '-') + "\n"
            "网卡数量：2\n网卡名称：ppp0\n网卡描述：Kestro_M2\nPP\n网卡类型：PPP\n网卡MAC地址：\n"
            "网卡IP地址如下：\n该网卡上的IP数量：2\nIP 地址：198.19.0.2\n"));
  ip_.adapters.pop_back();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(routing_.FindTunnelAddress(), "");
  ::testing::internal::GetCapturedStdout();
}

TEST_F(RoutingTest, TheInventoryKeepsItsValuesWithoutAnEthernetAdapter) {
  ip_.dnsServers = {iphelper::FromDotted("198.18.0.53")};
  routing_.ReadInventory();
  EXPECT_EQ(routing_.inventory().dns1.View(), "198.18.0.53");
  EXPECT_EQ(routing_.inventory().dns2.View(), "");
  EXPECT_EQ(routing_.inventory().address.View(), "198.18.0.2");
  ip_.ethernet.reset();
  ip_.dnsServers = {iphelper::FromDotted("198.18.0.99")};
  routing_.ReadInventory();
  EXPECT_EQ(routing_.inventory().dns1.View(), "198.18.0.53");
}

TEST(RouteListFile, TheShippedListDeciphersToItsPlainSource) {
  if (!std::filesystem::exists(std::string(KESTRO_STAGE_DIR) + "/ArraySet.acl")) {
    GTEST_SKIP() << "this build stages no ArraySet.acl (the Windows build has no enciphering tool yet)";
  }
  auto blocks = engine::ReadRouteListFile(std::string(KESTRO_STAGE_DIR) + "/ArraySet.acl", common::LoadTripleDes(),
                                          common::SystemKey());
  std::map<std::string, std::string> expected = {
      {"100.64.0.0", "255.192.0.0"},   {"192.0.2.0", "255.255.255.0"},
      {"198.51.100.0", "255.255.255.0"}, {"203.0.113.0", "255.255.255.0"},
      {"203.0.113.128", "255.255.255.128"},
  };
  EXPECT_EQ(blocks, expected);
  EXPECT_TRUE(engine::ReadRouteListFile(std::string(KESTRO_STAGE_DIR) + "/ArraySet.acl", nullptr, common::SystemKey())
                  .empty())
      << "no cipher, no list";
}

}  // namespace
}  // namespace engine_test
