// Route changes and the lists the system fills, through the layer, against the IP Helper
// double at the DLL boundary: what reaches the system's row, what its answers become, and
// how lists that outgrow the first buffer are read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine_fixture.h"

namespace {

namespace iphelper = platform::iphelper;
using iphelper::ForwardRow;
using iphelper_testing::DoubleMachine;
using iphelper_testing::TunnelRoute;

class RouteChanges : public DoubleMachine {
 protected:
  std::vector<ForwardRow> Table() const {
    std::vector<ForwardRow> rows;
    EXPECT_EQ(ip().GetForwardTable(rows), iphelper::kSuccess);
    return rows;
  }

  static bool Holds(const std::vector<ForwardRow>& rows, const ForwardRow& row) {
    return std::any_of(rows.begin(), rows.end(), [&](const ForwardRow& held) {
      return held.destination == row.destination && held.mask == row.mask && held.nextHop == row.nextHop &&
             held.interfaceIndex == row.interfaceIndex;
    });
  }
};

TEST_F(RouteChanges, AnAddedRouteReachesTheSystemAsTheEngineAddsItAndReadsBack) {
  // The number the system wants for a program's route is the engine's own on this host.
  static_assert(iphelper::kOwnRouteProtocol == MIB_IPPROTO_NETMGMT && !iphelper::kOwnRouteProtocolMarks);
  const ForwardRow route = TunnelRoute("198.18.10.0");
  ASSERT_EQ(ip().CreateForwardEntry(route), iphelper::kSuccess);

  const auto rows = Table();
  auto read = std::find_if(rows.begin(), rows.end(), [&](const ForwardRow& row) { return row.destination == route.destination; });
  ASSERT_NE(read, rows.end());
  EXPECT_EQ(read->mask, route.mask);
  EXPECT_EQ(read->nextHop, route.nextHop);
  EXPECT_EQ(read->interfaceIndex, iphelper_testing::kTunnelIndex);
  EXPECT_EQ(read->type, iphelper::kRouteTypeIndirect);
  EXPECT_EQ(read->protocol, 3u);
  EXPECT_EQ(read->metrics, route.metrics);

  // The system's row, as the double stored it: every field of the added route.
  const auto stored = Read().routes;
  auto row = std::find_if(stored.begin(), stored.end(), [&](const MIB_IPFORWARDROW& row) {
    return row.dwForwardDest == ::inet_addr("198.18.10.0");
  });
  ASSERT_NE(row, stored.end());
  EXPECT_EQ(row->dwForwardMask, ::inet_addr("255.255.255.0"));
  EXPECT_EQ(row->dwForwardNextHop, ::inet_addr(iphelper_testing::kTunnelAddress));
  EXPECT_EQ(row->dwForwardType, static_cast<DWORD>(MIB_IPROUTE_TYPE_INDIRECT));
  EXPECT_EQ(row->dwForwardProto, static_cast<DWORD>(MIB_IPPROTO_NETMGMT));
  EXPECT_EQ(row->dwForwardMetric1, 25u);
  for (DWORD metric : {row->dwForwardMetric2, row->dwForwardMetric3, row->dwForwardMetric4, row->dwForwardMetric5}) {
    EXPECT_EQ(metric, 0xFFFFFFFFu);
  }
  EXPECT_EQ(row->dwForwardPolicy, 0u);
  EXPECT_EQ(row->dwForwardAge, 0u);
  EXPECT_EQ(row->dwForwardNextHopAS, 0u);
}

TEST_F(RouteChanges, TheSystemsRefusalsComeBackAsItsNumbersAndChangeNothing) {
  ASSERT_EQ(ip().CreateForwardEntry(TunnelRoute("198.18.10.0")), iphelper::kSuccess);
  struct Case {
    const char* what;
    ForwardRow row;
    long result;
  };
  ForwardRow markedOtherwise = TunnelRoute("198.18.11.0");
  markedOtherwise.protocol = 75;
  ForwardRow noInterface = TunnelRoute("198.18.12.0");
  noInterface.interfaceIndex = 99;
  const Case cases[] = {
      {"the same route again", TunnelRoute("198.18.10.0"), iphelper::kRouteExists},
      {"a mask that is no prefix", TunnelRoute("198.18.0.0", "255.0.255.0"), 87},
      {"a destination outside its mask", TunnelRoute("198.18.13.1"), 87},
      {"another protocol than the system wants", markedOtherwise, 87},
      {"an interface that does not exist", noInterface, iphelper::kNotFound},
  };
  const auto before = Read().routes.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ip().CreateForwardEntry(c.row), c.result);
    EXPECT_EQ(Read().routes.size(), before);
  }
}

TEST_F(RouteChanges, ADeleteTakesThatRouteOnlyAndAMissingOneIsNotFound) {
  const ForwardRow route = TunnelRoute("198.18.10.0");
  ASSERT_EQ(ip().CreateForwardEntry(route), iphelper::kSuccess);
  ForwardRow otherHop = route;
  otherHop.nextHop = iphelper::FromDotted(iphelper_testing::kRouterAddress);
  otherHop.interfaceIndex = iphelper_testing::kEthernetIndex;
  EXPECT_EQ(ip().DeleteForwardEntry(otherHop), iphelper::kNotFound);
  EXPECT_TRUE(Holds(Table(), route));

  EXPECT_EQ(ip().DeleteForwardEntry(route), iphelper::kSuccess);
  EXPECT_FALSE(Holds(Table(), route));
  EXPECT_EQ(ip().DeleteForwardEntry(route), iphelper::kNotFound);
  EXPECT_EQ(Table().size(), 2u) << "the machine's own routes stay";
}

TEST_F(RouteChanges, TheTableComesSortedByAddressNotByTheSystemsByteOrder) {
  // Written out of order, and two routes to one destination, the tunnel's first.
  auto machine = Read();
  using iphelper_testing::kEthernetIndex, iphelper_testing::kRouterAddress;
  machine.routes.push_back(iphlpapi_double::Row("198.18.4.0", "255.255.255.0", iphelper_testing::kTunnelAddress,
                                                iphelper_testing::kTunnelIndex));
  for (const char* destination : {"1.2.3.0", "10.0.0.0", "198.18.4.0", "2.0.0.0"}) {
    machine.routes.push_back(iphlpapi_double::Row(destination, "255.255.255.0", kRouterAddress, kEthernetIndex));
  }
  Write(machine);
  std::vector<std::string> order;
  for (const ForwardRow& row : Table()) order.push_back(iphelper::ToDotted(row.destination) + " via " + iphelper::ToDotted(row.nextHop));
  EXPECT_EQ(order, (std::vector<std::string>{"0.0.0.0 via 198.18.0.1", "1.2.3.0 via 198.18.0.1", "2.0.0.0 via 198.18.0.1",
                                             "10.0.0.0 via 198.18.0.1", "198.18.0.0 via 198.18.0.2",
                                             "198.18.4.0 via 198.18.0.1", "198.18.4.0 via 198.19.0.9"}));
}

TEST_F(RouteChanges, TheBestInterfaceIsTheSystemsForTheAddress) {
  struct Case {
    const char* address;
    std::uint32_t interfaceIndex;
  };
  ASSERT_EQ(ip().CreateForwardEntry(TunnelRoute("198.18.77.0")), iphelper::kSuccess);
  const Case cases[] = {
      {iphelper_testing::kTunnelAddress, iphelper_testing::kTunnelIndex},  // its own address
      {"198.18.77.1", iphelper_testing::kTunnelIndex},                     // the longer prefix
      {"198.18.78.1", iphelper_testing::kEthernetIndex},                   // the default route
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    std::uint32_t index = 0;
    EXPECT_EQ(ip().GetBestInterface(iphelper::FromDotted(c.address), index), iphelper::kSuccess);
    EXPECT_EQ(index, c.interfaceIndex);
  }
  auto machine = Read();
  machine.routes.clear();
  Write(machine);
  std::uint32_t index = 5;
  EXPECT_NE(ip().GetBestInterface(iphelper::FromDotted("198.18.78.1"), index), iphelper::kSuccess);
  EXPECT_EQ(index, 0u);
}

TEST_F(RouteChanges, ListsLongerThanOneRecordAreReadWhole) {
  auto machine = Read();
  machine.adapters.push_back({9, MIB_IF_TYPE_ETHERNET, {0x02, 0xFC, 0, 0, 0, 9},
                              {{"198.18.9.2", "255.255.255.0"}, {"198.18.9.3", "255.255.255.128"}}, "198.18.9.1",
                              "{00000009-0000-0000-0000-000000000009}", "Second adapter"});
  machine.adapters.push_back({11, MIB_IF_TYPE_ETHERNET, {0x02, 0xFC, 0, 0, 0, 11}, {}, "", "{0000000B}", "Unplugged"});
  machine.dnsServers = {"198.18.0.53", "198.18.1.53", "198.18.2.53"};
  Write(machine);

  std::vector<iphelper::Adapter> adapters;
  ASSERT_EQ(ip().GetAdapters(adapters), iphelper::kSuccess);
  ASSERT_EQ(adapters.size(), 4u);
  EXPECT_EQ(adapters[0].description, "Ethernet adapter");
  EXPECT_EQ(adapters[0].hardwareAddress, (std::vector<unsigned char>{0x02, 0xFC, 0, 0, 0, 1}));
  EXPECT_EQ(adapters[0].gateway, iphelper::FromDotted(iphelper_testing::kRouterAddress));
  EXPECT_EQ(adapters[1].description, "Kestro");
  EXPECT_EQ(adapters[1].type, iphelper::kAdapterPpp);
  EXPECT_EQ(adapters[1].gateway, 0u);
  EXPECT_TRUE(adapters[1].hardwareAddress.empty());
  ASSERT_EQ(adapters[2].addresses.size(), 2u);
  EXPECT_EQ(adapters[2].addresses[1].address, iphelper::FromDotted("198.18.9.3"));
  EXPECT_EQ(adapters[2].addresses[1].mask, iphelper::FromDotted("255.255.255.128"));
  EXPECT_EQ(adapters[2].interfaceIndex, 9u);
  EXPECT_TRUE(adapters[3].addresses.empty()) << "the system's 0.0.0.0 is no address";

  std::vector<std::uint32_t> servers;
  ASSERT_EQ(ip().GetDnsServers(servers), iphelper::kSuccess);
  EXPECT_EQ(servers, (std::vector<std::uint32_t>{iphelper::FromDotted("198.18.0.53"), iphelper::FromDotted("198.18.1.53"),
                                                 iphelper::FromDotted("198.18.2.53")}));
}

}  // namespace
