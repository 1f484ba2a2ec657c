// The route set-up and removal on a real kernel table: the test process's own network
// namespace (see installed_engine.cc) with a veth link playing the physical network and a
// TUN interface playing the tunnel that the dialer brought up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/dialnet.h"
#include "engine_fixture.h"
#include "platform/iphelper.h"
#include "platform/ras.h"
#include "testing/child_process.h"
#include "testing/scripted_dialer.h"

namespace engine_test {
namespace {

namespace iphelper = platform::iphelper;

bool Ip(const std::string& arguments) { return std::system(("ip " + arguments + " >/dev/null 2>&1").c_str()) == 0; }

struct Route {
  std::string destination;
  std::string mask;
  std::uint32_t interfaceIndex;
  bool operator==(const Route&) const = default;
};

std::vector<Route> KernelRoutes() {
  std::vector<iphelper::ForwardRow> rows;
  EXPECT_EQ(iphelper::HostIpHelper().GetForwardTable(rows), 0);
  std::vector<Route> routes;
  for (const auto& row : rows) {
    routes.push_back({iphelper::ToDotted(row.destination), iphelper::ToDotted(row.mask), row.interfaceIndex});
  }
  return routes;
}

bool HasRoute(const std::vector<Route>& routes, const char* destination, const char* mask, std::uint32_t index) {
  return std::find(routes.begin(), routes.end(), Route{destination, mask, index}) != routes.end();
}

class KernelRoutesTest : public EngineTest {
 protected:
  void SetUp() override {
    if (!Installed().isolated) GTEST_SKIP() << Installed().whyNotIsolated;
    if (!Ip("link add kphys type veth peer name kpeer")) GTEST_SKIP() << "cannot make a veth pair here";
    EngineTest::SetUp();
    ASSERT_TRUE(Ip("addr add 198.18.0.2/24 dev kphys"));
    ASSERT_TRUE(Ip("link set kpeer up") && Ip("link set kphys up"));
    ASSERT_TRUE(Ip("route add default via 198.18.0.1 dev kphys metric 7"));
    ASSERT_TRUE(Ip("tuntap add dev ktun0 mode tun"));
    ASSERT_TRUE(Ip("addr add 198.19.0.2 peer 198.19.0.1 dev ktun0") && Ip("link set ktun0 up"));
    physical_ = IndexOf("kphys");
    tunnel_ = IndexOf("ktun0");
    // Removal deletes every route through the tunnel's address, the kernel's own route to
    // the tunnel's peer included (the tunnel goes down with the stop anyway); every other
    // route of the namespace must stay.
    for (const Route& route : KernelRoutes()) {
      if (route.interfaceIndex != tunnel_) before_.push_back(route);
    }
  }

  void TearDown() override {
    if (!Installed().isolated) return;
    EngineTest::TearDown();
    Ip("link del ktun0");
    Ip("link del kphys");
  }

  static std::uint32_t IndexOf(const char* name) {
    std::vector<iphelper::Adapter> adapters;
    iphelper::HostIpHelper().GetAdapters(adapters);
    for (const auto& adapter : adapters) {
      if (adapter.name == name) return adapter.interfaceIndex;
    }
    return 0;
  }

  // Dials through the scripted dialer, which reports the TUN interface as its connection.
  void Connect(bool game, int loginFlag, const char* gameList, const char* loginList) {
    WriteScript("198.18.0.9", testing_support::ConnectScript("ktun0", "198.19.0.2"));
    if (game) {
      GameAcceleration("198.18.0.9", "player", "pw", 0, loginFlag, gameList, loginList);
    } else {
      SmartAcceleration("198.18.0.9", "player", "pw", 0, loginFlag, loginList);
    }
    ASSERT_TRUE(WaitUntil([] { return LogHas("连接成功建立"); }));
  }

  std::uint32_t physical_ = 0;
  std::uint32_t tunnel_ = 0;
  std::vector<Route> before_;
};

TEST_F(KernelRoutesTest, SmartSetUpAddsTheListThroughTheTunnelAndRemovalRestoresTheTable) {
  Connect(false, 0, "", "1.2.3.0:255.255.255.0|5.6.0.0:255.255.0.0");
  EXPECT_EQ(AddRouting(), 0);
  std::vector<Route> routes = KernelRoutes();
  EXPECT_TRUE(HasRoute(routes, "192.0.2.0", "255.255.255.0", tunnel_)) << "from the shipped route list";
  EXPECT_TRUE(HasRoute(routes, "100.64.0.0", "255.192.0.0", tunnel_));
  EXPECT_TRUE(HasRoute(routes, "1.2.3.0", "255.255.255.0", physical_)) << "login servers stay outside";
  EXPECT_TRUE(HasRoute(routes, "5.6.0.0", "255.255.0.0", physical_));
  EXPECT_TRUE(HasRoute(routes, "8.8.8.8", "255.255.255.255", physical_));
  EXPECT_TRUE(HasRoute(routes, "198.18.0.53", "255.255.255.255", tunnel_)) << "DNS servers through the tunnel";

  EXPECT_EQ(DeleteTable(), 1);
  EXPECT_EQ(KernelRoutes(), before_) << "nothing the engine added remains; the namespace's own routes stay";
  EXPECT_FALSE(HasRoute(KernelRoutes(), "1.2.3.0", "255.255.255.0", physical_));
}

TEST_F(KernelRoutesTest, GameSetUpSendsTheGameAndItsLoginServersThroughTheTunnel) {
  Connect(true, 1, "10.0.0.0:255.0.0.0", "1.2.3.0:255.255.255.0");
  EXPECT_EQ(AddRouting(), 0);
  std::vector<Route> routes = KernelRoutes();
  EXPECT_TRUE(HasRoute(routes, "10.0.0.0", "255.0.0.0", tunnel_));
  EXPECT_TRUE(HasRoute(routes, "1.2.3.0", "255.255.255.0", tunnel_));
  EXPECT_FALSE(HasRoute(routes, "8.8.8.8", "255.255.255.255", physical_));

  StopAndWaitIdle();
  EXPECT_EQ(KernelRoutes(), before_) << "the stop removes the routes too";
}

TEST_F(KernelRoutesTest, AStopRemovesTheLoginRoutesOfItsOwnTimeEvenWhenAStartFollowsAtOnce) {
  Connect(false, 0, "", "198.18.40.0:255.255.255.0");
  EXPECT_EQ(AddRouting(), 0);
  ASSERT_TRUE(HasRoute(KernelRoutes(), "198.18.40.0", "255.255.255.0", physical_));
  StopAcceleration();
  SmartAcceleration("198.18.0.9", "player", "pw", 0, 0, "198.18.41.0:255.255.255.0");
  ASSERT_TRUE(WaitUntil([] { return LogHas("Mode1 已断开. (Entry:Kestro)"); }));
  EXPECT_TRUE(WaitUntil([&] { return !HasRoute(KernelRoutes(), "198.18.40.0", "255.255.255.0", physical_); }))
      << "the stop removed the login routes of the list it was called with";
}

// The engine's routes after its process was killed: the dialer hangs up by itself, and the
// next process's stop, or its next start, removes every route of ours that was left.
class CrashedEngineTest : public KernelRoutesTest {
 protected:
  static constexpr const char* kLoginList = "198.18.40.0:255.255.255.0|198.18.42.0:255.255.255.0";

  // Starts engine_host with `arguments`, its output read through a pipe.
  static testing_support::ChildProcess StartHost(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{ENGINE_HOST_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testing_support::ChildProcess::Options options;
    options.pipeStdout = true;
    return testing_support::ChildProcess(argv, options);
  }

  // Runs engine_host to its end and answers its exit status (128 + a signal's number).
  static int RunHost(const std::vector<std::string>& arguments) {
    testing_support::ChildProcess host = StartHost(arguments);
    if (!host.started()) return -1;
    host.ReadStdoutUntil([](const std::string&) { return false; });
    return host.Wait().ShellStatus();
  }

  // A host process dials, routes and is killed hard.
  void RouteThenCrash() {
    WriteScript("198.18.0.9", testing_support::ConnectScript("ktun9", "198.19.9.2", 10, true));
    testing_support::ChildProcess host = StartHost({"route", "198.18.0.9", kLoginList});
    ASSERT_TRUE(host.started()) << host.error();
    const std::string said =
        host.ReadStdoutUntil([](const std::string& s) { return s.find("routed\n") != std::string::npos; });
    ASSERT_NE(said.find("routed\n"), std::string::npos) << said;
    ASSERT_TRUE(HasRoute(KernelRoutes(), "198.18.40.0", "255.255.255.0", physical_));
    host.Kill();
    // The dialer saw its caller die and hung up: the tunnel and its routes went with it.
    EXPECT_TRUE(WaitUntil([] { return platform::ras::ActiveConnections().empty(); }));
    EXPECT_TRUE(WaitUntil([] { return IndexOf("ktun9") == 0; }));
  }

  static int OwnRoutes() {
    std::vector<iphelper::ForwardRow> rows;
    EXPECT_EQ(iphelper::HostIpHelper().GetForwardTable(rows), 0);
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const iphelper::ForwardRow& row) {
      return row.protocol == iphelper::kOwnRouteProtocol;
    }));
  }
};

TEST_F(CrashedEngineTest, ANewProcesssStopRemovesEveryRouteOfOursThatACrashLeft) {
  RouteThenCrash();
  if (HasFatalFailure()) return;
  EXPECT_GT(OwnRoutes(), 0) << "the login routes through the gateway outlive the crash";
  EXPECT_EQ(RunHost({"stop"}), 0);
  EXPECT_EQ(OwnRoutes(), 0) << "nothing of ours is left";
  EXPECT_FALSE(HasRoute(KernelRoutes(), "198.18.40.0", "255.255.255.0", physical_));
}

TEST_F(CrashedEngineTest, AGameAccelerationAfterACrashAddsEveryGameRoute) {
  RouteThenCrash();
  if (HasFatalFailure()) return;
  // The crashed host's lines would read as this connection's.
  std::filesystem::remove_all(Installed().installDir / "log");
  // The login list of the crashed smart run comes back as the game's login servers.
  Connect(true, 1, "198.18.44.0:255.255.255.0|198.18.45.0:255.255.255.0", kLoginList);
  EXPECT_EQ(AddRouting(), 0);
  std::vector<Route> routes = KernelRoutes();
  for (const char* destination : {"198.18.40.0", "198.18.42.0", "198.18.44.0", "198.18.45.0"}) {
    EXPECT_TRUE(HasRoute(routes, destination, "255.255.255.0", tunnel_)) << destination;
  }
}

// The client's exit: StopAcceleration, then main returns at once. The engine waits for its
// stop before the process is gone, so the routes go with it.
TEST_F(CrashedEngineTest, AProcessThatStopsAndExitsAtOnceLeavesNoRouteOfOurs) {
  WriteScript("198.18.0.9", testing_support::ConnectScript("ktun9", "198.19.9.2", 10, true));
  ASSERT_EQ(RunHost({"route", "198.18.0.9", kLoginList, "then-stop"}), 0) << "a clean exit";
  EXPECT_EQ(OwnRoutes(), 0);
  EXPECT_FALSE(HasRoute(KernelRoutes(), "198.18.40.0", "255.255.255.0", physical_));
  EXPECT_TRUE(LogHas("Mode1 已断开. (Entry:Kestro)")) << "the dial routine ended before the process";
}

// Routes already in the table when the set-up adds its own.
TEST_F(KernelRoutesTest, ARouteAlreadyThereCountsWhenItIsTheSameAndIsReplacedOnlyWhenItIsOurs) {
  // The same route as the set-up's, the user's: counts as added.
  ASSERT_TRUE(Ip("route add 198.18.62.0/24 dev ktun0 metric 7"));
  // Ours, left through another next hop: replaced.
  ASSERT_TRUE(Ip("route add 198.18.60.0/24 via 198.18.0.1 dev kphys metric 7 proto 75"));
  Connect(true, 0, "198.18.62.0:255.255.255.0|198.18.60.0:255.255.255.0|198.18.63.0:255.255.255.0", "");
  EXPECT_EQ(AddRouting(), 0);
  std::vector<Route> routes = KernelRoutes();
  for (const char* destination : {"198.18.62.0", "198.18.60.0", "198.18.63.0"}) {
    EXPECT_TRUE(HasRoute(routes, destination, "255.255.255.0", tunnel_)) << destination;
  }
  EXPECT_FALSE(HasRoute(routes, "198.18.60.0", "255.255.255.0", physical_));
  StopAndWaitIdle();

  // The user's own, through another next hop: stays, and the set stops there.
  ASSERT_TRUE(Ip("route add 198.18.61.0/24 via 198.18.0.1 dev kphys metric 7"));
  Connect(true, 0, "198.18.61.0:255.255.255.0|198.18.63.0:255.255.255.0", "");
  EXPECT_EQ(AddRouting(), 0);
  routes = KernelRoutes();
  EXPECT_TRUE(HasRoute(routes, "198.18.61.0", "255.255.255.0", physical_));
  EXPECT_FALSE(HasRoute(routes, "198.18.63.0", "255.255.255.0", tunnel_));
  Ip("route del 198.18.61.0/24");
}

}  // namespace
}  // namespace engine_test
