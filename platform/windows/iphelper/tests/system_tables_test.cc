// The reading calls against what the system answers: under Wine, the host's own routing
// table, links and resolver, which the test reads too through the Z: drive (/proc, /sys and
// /etc), so that each row, adapter and server is checked against a second source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/iphelper.h"

namespace {

namespace iphelper = platform::iphelper;
using iphelper::Adapter;
using iphelper::ForwardRow;

// A route of the host's main table as /proc/net/route lists it.
struct KernelRoute {
  std::string link;
  std::uint32_t destination = 0;
  std::uint32_t gateway = 0;
  std::uint32_t mask = 0;
};

// The kernel prints each address as the number its four bytes make in this machine's order.
std::uint32_t FromKernel(unsigned long printed) {
  const auto value = static_cast<std::uint32_t>(printed);
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

std::optional<std::vector<KernelRoute>> KernelRoutes() {
  std::ifstream file("Z:\\proc\\net\\route");
  if (!file) return std::nullopt;
  std::vector<KernelRoute> routes;
  std::string line;
  std::getline(file, line);  // the heading
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    KernelRoute route;
    std::string destination, gateway, flags, references, use, metric, mask;
    if (!(fields >> route.link >> destination >> gateway >> flags >> references >> use >> metric >> mask)) continue;
    route.destination = FromKernel(std::stoul(destination, nullptr, 16));
    route.gateway = FromKernel(std::stoul(gateway, nullptr, 16));
    route.mask = FromKernel(std::stoul(mask, nullptr, 16));
    routes.push_back(route);
  }
  return routes;
}

std::string TextOf(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  std::getline(file, text);
  return text;
}

std::string HardwareText(const std::vector<unsigned char>& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%s%02x", text.empty() ? "" : ":", byte);
    text += pair;
  }
  return text;
}

class SystemTables : public ::testing::Test {
 protected:
  void SetUp() override {
    auto routes = KernelRoutes();
    if (!routes || routes->empty()) GTEST_SKIP() << "no host routing table under Z:\\proc (not under Wine?)";
    kernel_ = *routes;
    ASSERT_EQ(iphelper::HostIpHelper().GetForwardTable(rows_), iphelper::kSuccess);
    ASSERT_EQ(iphelper::HostIpHelper().GetAdapters(adapters_), iphelper::kSuccess);
  }

  // The adapter the system lists for a host link; Wine describes each by the link's name.
  const Adapter* AdapterOf(const std::string& link) const {
    auto found = std::find_if(adapters_.begin(), adapters_.end(),
                              [&](const Adapter& adapter) { return adapter.description == link; });
    return found == adapters_.end() ? nullptr : &*found;
  }

  std::vector<KernelRoute> kernel_;
  std::vector<ForwardRow> rows_;
  std::vector<Adapter> adapters_;
};

TEST_F(SystemTables, TheForwardTableHoldsTheHostsRoutesSortedWithTheirInterfacesAndNextHops) {
  EXPECT_TRUE(std::is_sorted(rows_.begin(), rows_.end(), [](const ForwardRow& a, const ForwardRow& b) {
    return std::tie(a.destination, a.mask, a.nextHop) < std::tie(b.destination, b.mask, b.nextHop);
  }));
  for (const KernelRoute& route : kernel_) {
    SCOPED_TRACE(route.link + " " + iphelper::ToDotted(route.destination) + "/" + iphelper::ToDotted(route.mask));
    const Adapter* adapter = AdapterOf(route.link);
    if (adapter == nullptr) continue;  // a link the system lists no adapter for (loopback)
    auto row = std::find_if(rows_.begin(), rows_.end(), [&](const ForwardRow& row) {
      return row.destination == route.destination && row.mask == route.mask;
    });
    ASSERT_NE(row, rows_.end());
    EXPECT_EQ(row->interfaceIndex, adapter->interfaceIndex);
    if (route.gateway != 0) {
      EXPECT_EQ(row->nextHop, route.gateway);
      EXPECT_EQ(row->type, iphelper::kRouteTypeIndirect);
      EXPECT_EQ(row->protocol, iphelper::kProtocolNetMgmt);
    } else {
      // A route straight onto the link names the adapter's own address, as the system does.
      ASSERT_FALSE(adapter->addresses.empty());
      EXPECT_EQ(row->nextHop, adapter->addresses.front().address);
      EXPECT_EQ(row->type, iphelper::kRouteTypeDirect);
    }
  }
}

TEST_F(SystemTables, AdaptersCarryTheirLinksHardwareAddressesAddressesAndGateways) {
  ASSERT_FALSE(adapters_.empty());
  for (const Adapter& adapter : adapters_) {
    SCOPED_TRACE(adapter.description);
    EXPECT_EQ(HardwareText(adapter.hardwareAddress), TextOf("Z:\\sys\\class\\net\\" + adapter.description + "\\address"));
    for (const iphelper::AdapterAddress& own : adapter.addresses) {
      EXPECT_NE(own.address, 0u) << "an adapter without an address lists none";
      // The link's own subnet is routed straight onto it.
      EXPECT_TRUE(std::any_of(kernel_.begin(), kernel_.end(), [&](const KernelRoute& route) {
        return route.link == adapter.description && route.gateway == 0 && route.mask == own.mask &&
               route.destination == (own.address & own.mask);
      })) << iphelper::ToDotted(own.address) << "/" << iphelper::ToDotted(own.mask);
    }
  }
  for (const KernelRoute& route : kernel_) {
    const Adapter* adapter = AdapterOf(route.link);
    if (route.destination == 0 && route.mask == 0 && adapter != nullptr) {
      EXPECT_EQ(adapter->gateway, route.gateway) << route.link;
    }
  }
}

TEST_F(SystemTables, TheEthernetConfigurationIsTheFirstEthernetAdapterWithAnAddress) {
  iphelper::EthernetConfiguration ethernet;
  const long result = iphelper::HostIpHelper().GetEthernetConfiguration(ethernet);
  auto first = std::find_if(adapters_.begin(), adapters_.end(), [](const Adapter& adapter) {
    return adapter.type == iphelper::kAdapterEthernet && !adapter.addresses.empty();
  });
  if (first == adapters_.end()) {
    EXPECT_EQ(result, iphelper::kNotFound);
    return;
  }
  ASSERT_EQ(result, iphelper::kSuccess);
  EXPECT_EQ(ethernet.address, first->addresses.front().address);
  EXPECT_EQ(ethernet.mask, first->addresses.front().mask);
  std::uint32_t defaultGateway = 0;
  for (const KernelRoute& route : kernel_) {
    if (route.link == first->description && route.destination == 0 && route.mask == 0) defaultGateway = route.gateway;
  }
  EXPECT_EQ(ethernet.gateway, defaultGateway);
}

TEST_F(SystemTables, TheBestInterfaceIsTheRoutesOrTheAddressOwners) {
  for (const KernelRoute& route : kernel_) {
    const Adapter* adapter = AdapterOf(route.link);
    if (adapter == nullptr || route.gateway == 0) continue;
    SCOPED_TRACE(iphelper::ToDotted(route.gateway));
    std::uint32_t index = 0;
    ASSERT_EQ(iphelper::HostIpHelper().GetBestInterface(route.gateway, index), iphelper::kSuccess);
    EXPECT_EQ(index, adapter->interfaceIndex);
  }
  for (const Adapter& adapter : adapters_) {
    for (const iphelper::AdapterAddress& own : adapter.addresses) {
      std::uint32_t index = 0;
      ASSERT_EQ(iphelper::HostIpHelper().GetBestInterface(own.address, index), iphelper::kSuccess);
      EXPECT_EQ(index, adapter.interfaceIndex) << iphelper::ToDotted(own.address);
    }
  }
}

TEST(SystemDnsServers, AreTheResolverConfigurationsServersInItsOrder) {
  std::ifstream file("Z:\\etc\\resolv.conf");
  if (!file) GTEST_SKIP() << "no Z:\\etc\\resolv.conf (not under Wine?)";
  std::vector<std::uint32_t> configured;
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::string keyword, server;
    if (fields >> keyword >> server && keyword == "nameserver" && server.find(':') == std::string::npos) {
      configured.push_back(iphelper::FromDotted(server));
    }
  }
  std::vector<std::uint32_t> servers;
  ASSERT_EQ(iphelper::HostIpHelper().GetDnsServers(servers), iphelper::kSuccess);
  EXPECT_EQ(servers, configured);
}

}  // namespace
