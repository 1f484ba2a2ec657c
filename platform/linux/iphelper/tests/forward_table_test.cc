// The forward table read from a namespace's real routing table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "routing_stage.h"

namespace {

using iphelper_testing::Describe;
using platform::iphelper::ForwardRow;
namespace iphelper = platform::iphelper;
namespace netns = testing_support;

class ForwardTable : public iphelper_testing::RoutingStage {};

// The row the table lists for a route: indirect through a gateway, or direct onto a link,
// which names the interface's own address as its next hop.
ForwardRow Listed(const char* destination, const char* mask, const char* nextHop, bool direct,
                  std::uint32_t interfaceIndex, std::uint32_t protocol, std::uint32_t metric) {
  ForwardRow row = iphelper_testing::Row(destination, mask, nextHop, interfaceIndex, metric);
  row.type = direct ? iphelper::kRouteTypeDirect : iphelper::kRouteTypeIndirect;
  row.protocol = protocol;
  return row;
}

TEST_F(ForwardTable, ListsTheMainTablesUnicastRoutesSortedWithTheirFirstNextHop) {
  // Routes the table must leave out: another table's, and routes of other types.
  ASSERT_TRUE(space().Ip("route add 198.18.32.0/24 via 198.18.0.1 table 100"));
  ASSERT_TRUE(space().Ip("route add blackhole 198.18.128.0/24"));
  ASSERT_TRUE(space().Ip("route add unreachable 198.18.129.0/24"));
  // A program's route, and a route over two paths, the first of them via the router.
  ASSERT_TRUE(space().Ip("route add 198.18.64.0/18 via 198.18.0.1 proto static metric 5"));
  ASSERT_TRUE(space().Ip("route add 198.18.96.0/24 nexthop via 198.18.0.1 dev veth-phys nexthop dev ktun0"));
  // A route added after others but sorting before them.
  ASSERT_TRUE(space().Ip("route add 198.18.0.128/25 dev ktun0 proto dhcp metric 9"));

  std::vector<ForwardRow> rows;
  Inside([&] { ASSERT_EQ(helper().GetForwardTable(rows), iphelper::kSuccess); });

  const std::uint32_t kernel = iphelper::kProtocolLocal;  // the kernel's and `ip route add`'s
  const std::uint32_t program = iphelper::kProtocolNetMgmt;
  const std::vector<ForwardRow> expected = {
      Listed("0.0.0.0", "0.0.0.0", netns::kRouterAddress, false, ethernetIndex(), kernel, netns::kDefaultRouteMetric),
      Listed("198.18.0.0", "255.255.255.0", netns::kEthernetAddress, true, ethernetIndex(), kernel, 0),
      Listed("198.18.0.128", "255.255.255.128", netns::kTunAddress, true, tunIndex(), program, 9),
      Listed("198.18.64.0", "255.255.192.0", netns::kRouterAddress, false, ethernetIndex(), program, 5),
      Listed("198.18.96.0", "255.255.255.0", netns::kRouterAddress, false, ethernetIndex(), kernel, 0),
      Listed(netns::kTunPeer, "255.255.255.255", netns::kTunAddress, true, tunIndex(), kernel, 0),
  };
  std::vector<std::string> described, expectedDescribed;
  for (const ForwardRow& row : rows) described.push_back(Describe(row));
  for (const ForwardRow& row : expected) expectedDescribed.push_back(Describe(row));
  EXPECT_EQ(described, expectedDescribed);
}

TEST_F(ForwardTable, SeesTheNamespaceOfTheCallingThread) {
  // The router's namespace has only its link's route; the stage's has a default route too.
  std::vector<ForwardRow> routerRows, stageRows;
  InsideRouter([&] { ASSERT_EQ(helper().GetForwardTable(routerRows), iphelper::kSuccess); });
  Inside([&] { ASSERT_EQ(helper().GetForwardTable(stageRows), iphelper::kSuccess); });
  ASSERT_EQ(routerRows.size(), 1u);
  EXPECT_EQ(routerRows[0].destination, iphelper_testing::Address("198.18.0.0"));
  EXPECT_EQ(routerRows[0].interfaceIndex, iphelper_testing::IndexOf(router(), netns::kRouterEndName));
  ASSERT_FALSE(stageRows.empty());
  EXPECT_EQ(stageRows[0].destination, 0u);
  EXPECT_EQ(stageRows[0].nextHop, iphelper_testing::Address(netns::kRouterAddress));
}

}  // namespace
