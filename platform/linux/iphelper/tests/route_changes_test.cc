// Adding and deleting routes and finding the interface for an address, in a namespace's
// real routing table, checked with `ip` rather than through the facility.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "routing_stage.h"

namespace {

using iphelper_testing::Address;
using iphelper_testing::Row;
using iphelper_testing::ShownRoutes;
using platform::iphelper::ForwardRow;
namespace iphelper = platform::iphelper;
namespace netns = testing_support;

// The answer for a row whose own fields cannot stand, such as a broken mask or interface index 0.
// A gateway that cannot be reached gives kNotFound instead.
constexpr long kInvalidParameter = 87;

// Create and Delete run the helper inside the stage's namespace and carry its result out of the
// lambda, so a test can compare it directly. What the calls did to the table is then mostly read
// with `ip`, so that an error shared by the helper's writing and reading cannot hide itself.
class RouteChanges : public iphelper_testing::RoutingStage {
 protected:
  long Create(const ForwardRow& row) const {
    // Stands until the helper has answered, so a call that never ran does not pass for a success.
    long result = -1;
    Inside([&] { result = helper().CreateForwardEntry(row); });
    return result;
  }
  long Delete(const ForwardRow& row) const {
    long result = -1;
    Inside([&] { result = helper().DeleteForwardEntry(row); });
    return result;
  }
};

// Each case goes through a route's whole life: created, shown, refused a second time, deleted,
// gone, and not found a second time. The table is then as it was, so the cases do not depend on
// one another.
TEST_F(RouteChanges, AddsAndDeletesGatewayRoutesAndRoutesIntoTheTunnel) {
  struct Case {
    const char* name;
    ForwardRow row;
    std::string selector;
    std::string shown;  // what `ip route show` prints for it (a TUN that no process holds
                        // open has no carrier: "linkdown")
  };
  // `ip` leaves out what goes without saying: a host route is shown without its /32, and metric 0
  // is not shown at all. A route without a gateway carries "scope link".
  const Case cases[] = {
      {"via the router", Row("198.18.100.0", "255.255.255.0", netns::kRouterAddress, ethernetIndex(), 7),
       "198.18.100.0/24", "198.18.100.0/24 via 198.18.0.1 dev veth-phys proto static metric 7"},
      {"a host route via the router", Row("198.19.77.1", "255.255.255.255", netns::kRouterAddress, ethernetIndex(), 1),
       "198.19.77.1", "198.19.77.1 via 198.18.0.1 dev veth-phys proto static metric 1"},
      // The tunnel's own address as next hop: straight into the tunnel, no gateway.
      {"into the tunnel by its own address", Row("198.18.200.0", "255.255.255.0", netns::kTunAddress, tunIndex(), 3),
       "198.18.200.0/24", "198.18.200.0/24 dev ktun0 proto static scope link metric 3 linkdown"},
      {"into the tunnel with no next hop", Row("198.18.201.0", "255.255.255.0", "0.0.0.0", tunIndex(), 4),
       "198.18.201.0/24", "198.18.201.0/24 dev ktun0 proto static scope link metric 4 linkdown"},
      {"via the tunnel's peer", Row("198.18.202.0", "255.255.255.0", netns::kTunPeer, tunIndex(), 0),
       "198.18.202.0/24", "198.18.202.0/24 via 198.19.0.1 dev ktun0 proto static linkdown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Create(c.row), iphelper::kSuccess);
    std::string shown = ShownRoutes(space(), c.selector);
    // Cuts the blanks and the line break that `ip` puts at the end. With nothing shown,
    // find_last_not_of gives npos, and adding 1 wraps it to 0, so the comparison gets an empty
    // string instead of substr throwing.
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(" \n") + 1), c.shown);
    EXPECT_EQ(Create(c.row), iphelper::kRouteExists) << "the same route a second time";

    ASSERT_EQ(Delete(c.row), iphelper::kSuccess);
    EXPECT_EQ(ShownRoutes(space(), c.selector), "");
    EXPECT_EQ(Delete(c.row), iphelper::kNotFound) << "a route that is gone";
  }
}

TEST_F(RouteChanges, ACreatedRouteReadsBackAsItsRow) {
  const ForwardRow viaRouter = Row("198.18.100.0", "255.255.255.0", netns::kRouterAddress, ethernetIndex(), 7);
  const ForwardRow intoTunnel = Row("198.18.200.0", "255.255.255.0", netns::kTunAddress, tunIndex(), 3);
  ASSERT_EQ(Create(viaRouter), iphelper::kSuccess);
  ASSERT_EQ(Create(intoTunnel), iphelper::kSuccess);
  std::vector<ForwardRow> rows;
  Inside([&] { ASSERT_EQ(helper().GetForwardTable(rows), iphelper::kSuccess); });

  // Starts from the row that was created and changes only what the table fills in, so destination,
  // mask, interface and metric must come back as they were given.
  ForwardRow expectedViaRouter = viaRouter;
  expectedViaRouter.type = iphelper::kRouteTypeIndirect;
  expectedViaRouter.protocol = iphelper::kProtocolNetMgmt;
  ForwardRow expectedIntoTunnel = intoTunnel;
  // A route straight through the interface names the interface's own address.
  expectedIntoTunnel.nextHop = iphelper_testing::Address(netns::kTunAddress);
  expectedIntoTunnel.type = iphelper::kRouteTypeDirect;
  expectedIntoTunnel.protocol = iphelper::kProtocolNetMgmt;
  std::vector<std::string> found;
  for (const ForwardRow& row : rows) {
    // The table also holds the stage's own routes, which are no concern of this test.
    if (row.destination == viaRouter.destination || row.destination == intoTunnel.destination) {
      found.push_back(iphelper_testing::Describe(row));
    }
  }
  EXPECT_EQ(found, (std::vector<std::string>{iphelper_testing::Describe(expectedViaRouter),
                                             iphelper_testing::Describe(expectedIntoTunnel)}));
}

TEST_F(RouteChanges, RefusesRowsTheTableCannotTakeAndLeavesItAsItWas) {
  struct Case {
    const char* name;
    ForwardRow row;
    long result;
  };
  const Case cases[] = {
      {"a mask that is no prefix", Row("198.18.100.0", "255.0.255.0", netns::kRouterAddress, ethernetIndex(), 1),
       kInvalidParameter},
      {"a destination outside its mask", Row("198.18.100.1", "255.255.255.0", netns::kRouterAddress, ethernetIndex(), 1),
       kInvalidParameter},
      {"no interface", Row("198.18.100.0", "255.255.255.0", netns::kRouterAddress, 0, 1), kInvalidParameter},
      {"an interface that does not exist", Row("198.18.100.0", "255.255.255.0", "0.0.0.0", 999, 1),
       kInvalidParameter},
      // The kernel looks for the gateway through the interface and finds none.
      {"a gateway through an interface that does not exist",
       Row("198.18.100.0", "255.255.255.0", netns::kRouterAddress, 999, 1), iphelper::kNotFound},
      {"a gateway on no link of the interface", Row("198.18.100.0", "255.255.255.0", "198.18.9.9", ethernetIndex(), 1),
       iphelper::kNotFound},
  };
  const std::string before = ShownRoutes(space(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Create(c.row), c.result);
  }
  // One comparison after all the cases is enough: a route that any of them left behind would still
  // be there.
  EXPECT_EQ(ShownRoutes(space(), ""), before);
}

TEST_F(RouteChanges, DeletesOnlyARouteWithTheRowsGatewayAndInterface) {
  const ForwardRow route = Row("198.18.100.0", "255.255.255.0", netns::kRouterAddress, ethernetIndex(), 7);
  ASSERT_EQ(Create(route), iphelper::kSuccess);
  ForwardRow otherGateway = route;
  otherGateway.nextHop = Address("198.18.0.3");
  ForwardRow otherInterface = route;
  otherInterface.interfaceIndex = tunIndex();
  ForwardRow otherMask = route;
  otherMask.mask = Address("255.255.0.0");
  otherMask.destination = Address("198.18.0.0");
  for (const ForwardRow* row : {&otherGateway, &otherInterface, &otherMask}) {
    SCOPED_TRACE(iphelper_testing::Describe(*row));
    EXPECT_EQ(Delete(*row), iphelper::kNotFound);
  }
  // The route has to outlive all three attempts, or the deletion below would prove nothing.
  EXPECT_NE(ShownRoutes(space(), "198.18.100.0/24"), "");
  // Its metric is no part of what names a route.
  ForwardRow otherMetric = route;
  // The route was created with metric 7, and a row that says 99 still deletes it.
  otherMetric.metrics[0] = 99;
  EXPECT_EQ(Delete(otherMetric), iphelper::kSuccess);
  EXPECT_EQ(ShownRoutes(space(), "198.18.100.0/24"), "");
}

TEST_F(RouteChanges, ThreadsAddRoutesSideBySide) {
  // Enough routes that the table comes back in several kernel buffers.
  constexpr int kThreads = 4;
  constexpr int kRoutesEach = 250;
  std::atomic<int> failures{0};
  std::vector<ForwardRow> rows;
  Inside([&] {
    // Threads started inside the namespace are inside it too, each with its own socket.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The thread's number is captured by value, because the loop changes it while threads are
      // running. The rest is captured by reference and outlives the threads, which are joined
      // below.
      threads.emplace_back([&, t] {
        for (int i = 0; i < kRoutesEach; ++i) {
          ForwardRow row = Row("198.19.0.0", "255.255.255.255", netns::kTunAddress, tunIndex(), 1);
          row.destination += static_cast<std::uint32_t>(1024 * (t + 1) + i);
          std::uint32_t index = 0;
          // Looks up and then adds, so each thread alternates two kinds of request. A failed
          // lookup skips the creation and counts as one failure.
          if (helper().GetBestInterface(row.destination, index) != iphelper::kSuccess ||
              helper().CreateForwardEntry(row) != iphelper::kSuccess) {
            ++failures;
          }
        }
      });
    }
    // The table may be read only after every thread has finished, or routes could be missing from
    // the count.
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(helper().GetForwardTable(rows), iphelper::kSuccess);
  });
  EXPECT_EQ(failures, 0);
  std::string shown = ShownRoutes(space(), "dev ktun0 proto static");
  // `ip` prints one line for each route, so 4 threads with 250 routes make 1000 lines. "proto
  // static" leaves out the route to the peer, which the kernel made.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), kThreads * kRoutesEach);
  // The same 1000 must come back through the helper's own reading; the stage's own routes have
  // another protocol.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const ForwardRow& row) { return row.protocol == iphelper::kProtocolNetMgmt; }),
            kThreads * kRoutesEach);
}

TEST_F(RouteChanges, BestInterfaceIsTheOneTheKernelWouldSendThrough) {
  ASSERT_TRUE(space().Ip("route add 198.18.200.0/24 dev ktun0"));
  const std::uint32_t loopbackIndex = iphelper_testing::IndexOf(space(), "lo");
  struct Case {
    const char* address;
    std::uint32_t interfaceIndex;
  };
  const Case cases[] = {
      {"198.18.0.77", ethernetIndex()},   // on the ethernet link
      {"198.19.99.1", ethernetIndex()},   // through the default route
      {netns::kTunPeer, tunIndex()},      // the tunnel's peer
      {"198.18.200.9", tunIndex()},       // a route into the tunnel
      // The host's own addresses belong to the interfaces that have them, not the loopback
      // the kernel delivers them through.
      {netns::kTunAddress, tunIndex()},
      {netns::kEthernetAddress, ethernetIndex()},
      {"127.0.0.1", loopbackIndex},
  };
  Inside([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.address);
      // Set anew for each case, so an index left over from the case before cannot pass for an
      // answer.
      std::uint32_t index = 0;
      EXPECT_EQ(helper().GetBestInterface(Address(c.address), index), iphelper::kSuccess);
      EXPECT_EQ(index, c.interfaceIndex);
    }
  });
}

TEST_F(RouteChanges, NoInterfaceLeadsWhereNoRouteDoes) {
  // The router's namespace has no default route.
  const std::uint32_t routerEnd = iphelper_testing::IndexOf(router(), netns::kRouterEndName);
  InsideRouter([&] {
    // Any value but 0 would do: the 0 expected below shows that a failed lookup clears the index.
    std::uint32_t index = 77;
    EXPECT_EQ(helper().GetBestInterface(Address("198.19.99.1"), index), iphelper::kNotFound);
    EXPECT_EQ(index, 0u);
    // The same thread asks again right after the failure, which shows that a lookup without a
    // route does not spoil the next one.
    EXPECT_EQ(helper().GetBestInterface(Address(netns::kEthernetAddress), index), iphelper::kSuccess);
    EXPECT_EQ(index, routerEnd);
  });
  ASSERT_TRUE(space().Ip("route add unreachable 198.18.250.0/24"));
  Inside([&] {
    std::uint32_t index = 0;
    EXPECT_EQ(helper().GetBestInterface(Address("198.18.250.1"), index), iphelper::kNotFound);
  });
}

}  // namespace
