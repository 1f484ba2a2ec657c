// The engine's Windows path end to end under Wine: a dial through the rasapi32 double, the
// route set-up and the stop's removal through the system's IP Helper calls, which the
// iphlpapi double answers from the machine file this test sets up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "engine/dialnet.h"
#include "engine_fixture.h"
#include "machine.h"
#include "testing/files.h"
#include "testing/scripted_dialer.h"

namespace engine_test {
namespace {

namespace machine = iphlpapi_double;

constexpr const char* kServer = "198.18.1.1";
constexpr DWORD kEthernet = 2;
constexpr DWORD kTunnel = 7;

using Route = std::tuple<std::string, std::string, std::string, DWORD>;

// InstallPrograms puts the path in this variable, which names the file the iphlpapi double answers
// from, so test and engine share one table. An unset variable gives an empty path.
std::filesystem::path MachineFile() {
  const char* path = std::getenv(machine::kTableVariable);
  return path != nullptr ? std::filesystem::path(path) : std::filesystem::path();
}

// The address is in network byte order, so its bytes in memory are already the dotted numbers from
// left to right: C6 12 00 01 reads as 198.18.0.1.
std::string Dotted(DWORD address) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
  return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
         std::to_string(bytes[3]);
}

// Reads the file afresh on each call, so callers see the changes made since. Sorting makes whole
// lists comparable with ==, whatever order the rows have in the file; a file that does not parse
// gives an empty list, which SetUp's count would catch.
std::vector<Route> Routes() {
  auto read = machine::Parse(testing_support::ReadFileBytes(MachineFile()));
  std::vector<Route> routes;
  if (!read) return routes;
  for (const MIB_IPFORWARDROW& row : read->routes) {
    routes.emplace_back(Dotted(row.dwForwardDest), Dotted(row.dwForwardMask), Dotted(row.dwForwardNextHop),
                        row.dwForwardIfIndex);
  }
  std::sort(routes.begin(), routes.end());
  return routes;
}

bool Has(const std::vector<Route>& routes, const char* destination, const char* mask, const char* nextHop,
         DWORD interfaceIndex) {
  return std::find(routes.begin(), routes.end(), Route{destination, mask, nextHop, interfaceIndex}) != routes.end();
}

class EngineRoutesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    machine::Machine machine;
    machine.routes = {machine::Row("0.0.0.0", "0.0.0.0", "198.18.0.1", kEthernet, 10),
                      machine::Row("198.18.0.0", "255.255.255.0", "198.18.0.2", kEthernet, 10),
                      machine::Row("198.19.0.2", "255.255.255.255", "198.19.0.2", kTunnel, 1)};
    machine.adapters = {{kEthernet, MIB_IF_TYPE_ETHERNET, {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01},
                         {{"198.18.0.2", "255.255.255.0"}}, "198.18.0.1", "{ethernet}", "Ethernet"},
                        {kTunnel, MIB_IF_TYPE_PPP, {}, {{"198.19.0.2", "255.255.255.255"}}, "", "{tunnel}",
                         "Kestro_M2"}};
    machine.dnsServers = {"198.18.0.53"};
    // Replaces the one-link machine from InstallPrograms. The temporary stream closes at the end
    // of the statement, so the read on the next line finds the complete file.
    std::ofstream(MachineFile(), std::ios::binary | std::ios::trunc) << machine::Format(machine);
    before_ = Routes();
    ASSERT_EQ(before_.size(), 3u) << "the machine file reads back";
  }

  std::vector<Route> before_;
};

TEST_F(EngineRoutesTest, AGameAccelerationRoutesThroughTheTunnelAndTheStopRestoresTheTable) {
  WriteScript(kServer, testing_support::ConnectScript("WAN", "198.19.0.2"));
  GameAcceleration(kServer, "player", "pw", 1, 1, "10.0.0.0:255.0.0.0", "1.2.3.0:255.255.255.0");
  // The dial may still be going on when GameAcceleration returns, so the routes are set up only
  // once the status reports success.
  ASSERT_TRUE(WaitUntil([] { return Status("issuccess") == "1"; }));
  EXPECT_EQ(AddRouting(), 0);
  std::vector<Route> routes = Routes();
  EXPECT_TRUE(Has(routes, "10.0.0.0", "255.0.0.0", "198.19.0.2", kTunnel)) << "the game through the tunnel";
  EXPECT_TRUE(Has(routes, "1.2.3.0", "255.255.255.0", "198.19.0.2", kTunnel)) << "and its login servers";
  EXPECT_TRUE(Has(routes, "198.18.0.53", "255.255.255.255", "198.19.0.2", kTunnel)) << "the DNS server too";

  StopAndWaitIdle();
  // Every route through the tunnel's address goes, its own host route too (which goes with
  // the connection anyway); the ethernet link's routes stay.
  std::vector<Route> expected;
  for (const Route& route : before_) {
    if (std::get<2>(route) != "198.19.0.2") expected.push_back(route);
  }
  // Comparing the whole table also catches a route left behind that no check above names.
  EXPECT_TRUE(WaitUntil([&] { return Routes() == expected; }))
      << "the stop removes what the engine added; left:\n" << testing_support::ReadFileBytes(MachineFile());
}

}  // namespace
}  // namespace engine_test
