#include "iphelper/forward_table.h"

#include <linux/rtnetlink.h>
#include <netlink/cache.h>
#include <netlink/route/nexthop.h>
#include <netlink/route/route.h>
#include <sys/socket.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "iphelper/error_numbers.h"
#include "iphelper/interface_addresses.h"
#include "iphelper/ipv4.h"

namespace platform::iphelper_host {
namespace {

using iphelper::ForwardRow;

// Routes the kernel made for an interface's own addresses and those of the boot-time
// configuration (what `ip route add` makes unless told otherwise) are the system's own
// (2, "local"); static routes and every routing program's count as added by a program
// (3, "network management"); the engine's own keep their mark.
std::uint32_t SystemProtocol(std::uint8_t protocol) {
  if (protocol == iphelper::kOwnRouteProtocol) return iphelper::kOwnRouteProtocol;
  return protocol == RTPROT_KERNEL || protocol == RTPROT_BOOT ? iphelper::kProtocolLocal
                                                              : iphelper::kProtocolNetMgmt;
}

void CollectRow(nl_object* object, void* argument) {
  auto* route = reinterpret_cast<rtnl_route*>(object);
  if (rtnl_route_get_family(route) != AF_INET || rtnl_route_get_table(route) != RT_TABLE_MAIN ||
      rtnl_route_get_type(route) != RTN_UNICAST) {
    return;
  }
  ForwardRow row;
  if (nl_addr* destination = rtnl_route_get_dst(route)) {
    row.destination = HostOrder(destination);
    row.mask = MaskOf(static_cast<int>(nl_addr_get_prefixlen(destination)));
  }
  if (rtnl_nexthop* first = rtnl_route_nexthop_n(route, 0)) {
    row.interfaceIndex = static_cast<std::uint32_t>(std::max(0, rtnl_route_nh_get_ifindex(first)));
    row.nextHop = HostOrder(rtnl_route_nh_get_gateway(first));
  }
  row.type = row.nextHop == 0 ? iphelper::kRouteTypeDirect : iphelper::kRouteTypeIndirect;
  row.protocol = SystemProtocol(rtnl_route_get_protocol(route));
  row.metrics[0] = rtnl_route_get_priority(route);
  static_cast<std::vector<ForwardRow>*>(argument)->push_back(row);
}

auto SortKey(const ForwardRow& row) {
  return std::tie(row.destination, row.mask, row.nextHop, row.interfaceIndex, row.metrics[0]);
}

}  // namespace

long ReadForwardTable(RouteSocket& socket, std::vector<ForwardRow>& rows) {
  rows.clear();
  nl_cache* routes = nullptr;
  if (socket.socket() == nullptr || rtnl_route_alloc_cache(socket.socket(), AF_INET, 0, &routes) < 0) {
    socket.Discard();
    return kErrorGenFailure;
  }
  nl_cache_foreach(routes, CollectRow, &rows);
  nl_cache_free(routes);
  // A route straight onto an interface names the interface's own address as its next hop,
  // as the system reports direct routes; removing such a row then finds the route again.
  if (std::any_of(rows.begin(), rows.end(), [](const ForwardRow& row) { return row.nextHop == 0; })) {
    std::map<std::uint32_t, std::uint32_t> own;
    if (FirstAddresses(socket, own) != 0) return kErrorGenFailure;
    for (ForwardRow& row : rows) {
      if (auto found = own.find(row.interfaceIndex); row.nextHop == 0 && found != own.end()) row.nextHop = found->second;
    }
  }
  std::sort(rows.begin(), rows.end(),
            [](const ForwardRow& a, const ForwardRow& b) { return SortKey(a) < SortKey(b); });
  return iphelper::kSuccess;
}

}  // namespace platform::iphelper_host
