/*
 * Builds the adapter list from three kernel tables read over one netlink socket (routes, links and
 * addresses) and from the list of active dial-up connections. Links become adapters first, matched
 * to dial-ups by interface name; addresses and gateways are then attached by interface index. The
 * order matters: AddLink needs the dial-ups, and AddAddress can only fill adapters that are
 * already there.
 */
#include "iphelper/adapters.h"

#include <net/if_arp.h>
#include <netlink/addr.h>
#include <netlink/cache.h>
#include <netlink/route/addr.h>
#include <netlink/route/link.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <string>

#include "iphelper/error_numbers.h"
#include "iphelper/forward_table.h"
#include "iphelper/ipv4.h"
#include "platform/ansi.h"
#include "platform/ras.h"

namespace platform::iphelper_host {
namespace {

using iphelper::Adapter;
using Cache = std::unique_ptr<nl_cache, decltype(&nl_cache_free)>;

// What the two cache callbacks share through their void pointer. `dialUps` has to be filled before
// the links are walked.
struct Inventory {
  std::vector<Adapter> adapters;
  std::vector<ras::ActiveConnection> dialUps;
};

// The result points into `inventory.dialUps` and holds only while that vector is unchanged; null
// means no dialer brought the interface up.
const ras::ActiveConnection* DialUpOn(const Inventory& inventory, const std::string& interfaceName) {
  for (const ras::ActiveConnection& connection : inventory.dialUps) {
    if (connection.interfaceName == interfaceName) return &connection;
  }
  return nullptr;
}

// A TUN interface (no link-layer type of its own) is a dial-up connection's when a dialer
// brought it up, and an adapter of no known kind otherwise.
std::uint32_t AdapterType(unsigned int linkType, bool dialUp) {
  switch (linkType) {
    case ARPHRD_ETHER:
      return iphelper::kAdapterEthernet;
    case ARPHRD_LOOPBACK:
      return iphelper::kAdapterLoopback;
    case ARPHRD_PPP:
      return iphelper::kAdapterPpp;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
      return iphelper::kAdapterSlip;
    case ARPHRD_IEEE802_TR:
      return iphelper::kAdapterTokenRing;
    case ARPHRD_FDDI:
      return iphelper::kAdapterFddi;
    case ARPHRD_NONE:
      return dialUp ? iphelper::kAdapterPpp : iphelper::kAdapterOther;
    default:
      return iphelper::kAdapterOther;
  }
}

// The link-layer address; the loopback's is all zero bytes, which is none.
std::vector<unsigned char> HardwareAddress(rtnl_link* link) {
  nl_addr* address = rtnl_link_get_addr(link);
  if (address == nullptr) return {};
  const auto* bytes = static_cast<const unsigned char*>(nl_addr_get_binary_addr(address));
  // The bytes are copied because they belong to the link, which goes away with its cache when
  // ReadAdapters returns.
  std::vector<unsigned char> result(bytes, bytes + nl_addr_get_len(address));
  if (std::all_of(result.begin(), result.end(), [](unsigned char byte) { return byte == 0; })) return {};
  return result;
}

void AddLink(nl_object* object, void* argument) {
  auto* link = reinterpret_cast<rtnl_link*>(object);
  auto* inventory = static_cast<Inventory*>(argument);
  // Without a positive index no address or route could be matched to the link, and without a name
  // no dial-up could.
  if (rtnl_link_get_ifindex(link) <= 0 || rtnl_link_get_name(link) == nullptr) return;
  Adapter adapter;
  adapter.name = rtnl_link_get_name(link);
  adapter.interfaceIndex = static_cast<std::uint32_t>(rtnl_link_get_ifindex(link));
  const ras::ActiveConnection* dialUp = DialUpOn(*inventory, adapter.name);
  const char* alias = rtnl_link_get_ifalias(link);
  // The description is the first of these that exists: the dial-up's entry name, the link's alias,
  // the interface name. Only the alias is converted from UTF-8 here.
  if (dialUp != nullptr) {
    adapter.description = dialUp->entryName;
  } else if (alias != nullptr && *alias != '\0') {
    adapter.description = ansi::FromUtf8(alias);
  } else {
    adapter.description = adapter.name;
  }
  adapter.type = AdapterType(rtnl_link_get_arptype(link), dialUp != nullptr);
  adapter.hardwareAddress = HardwareAddress(link);
  inventory->adapters.push_back(std::move(adapter));
}

// Adds an IPv4 address to the adapter with its interface index. An interface with several
// addresses gets an entry for each; an address whose link is not in the inventory is dropped.
void AddAddress(nl_object* object, void* argument) {
  auto* address = reinterpret_cast<rtnl_addr*>(object);
  auto* inventory = static_cast<Inventory*>(argument);
  if (rtnl_addr_get_family(address) != AF_INET) return;
  for (Adapter& adapter : inventory->adapters) {
    if (adapter.interfaceIndex == static_cast<std::uint32_t>(rtnl_addr_get_ifindex(address))) {
      adapter.addresses.push_back({HostOrder(rtnl_addr_get_local(address)), MaskOf(rtnl_addr_get_prefixlen(address))});
      return;
    }
  }
}

// The gateway of the first route through the adapter that has one: the sorted table puts the
// default route first.
std::uint32_t GatewayOf(const Adapter& adapter, const std::vector<iphelper::ForwardRow>& routes) {
  for (const iphelper::ForwardRow& route : routes) {
    // The type is tested and not the next hop: ReadForwardTable gives direct routes the
    // interface's own address as next hop, so a test for nonzero would report that address as a
    // gateway.
    if (route.interfaceIndex == adapter.interfaceIndex && route.type == iphelper::kRouteTypeIndirect) return route.nextHop;
  }
  return 0;
}

}  // namespace

long ReadAdapters(RouteSocket& socket, std::vector<Adapter>& adapters) {
  // Cleared first, so that each early return leaves the list empty.
  adapters.clear();
  std::vector<iphelper::ForwardRow> routes;
  // Comes before the other reads also because it fails when there is no socket, which the calls
  // below do not check.
  if (long error = ReadForwardTable(socket, routes); error != iphelper::kSuccess) return error;
  nl_cache* links = nullptr;
  nl_cache* addresses = nullptr;
  bool read = rtnl_link_alloc_cache(socket.socket(), AF_UNSPEC, &links) >= 0;
  // Frees the cache on every way out. A failed read leaves the pointer null, and then nothing is
  // freed.
  Cache linksHeld(links, &nl_cache_free);
  // When the links could not be read, the addresses are not asked for.
  read = read && rtnl_addr_alloc_cache(socket.socket(), &addresses) >= 0;
  Cache addressesHeld(addresses, &nl_cache_free);
  if (!read) {
    // After a failed read the socket is given up, as ReadForwardTable does.
    socket.Discard();
    return kErrorGenFailure;
  }
  Inventory inventory;
  // Has to precede the walk over the links, or a dial-up's TUN interface would be listed as
  // kAdapterOther under its alias or interface name.
  inventory.dialUps = ras::ActiveConnections();
  nl_cache_foreach(links, AddLink, &inventory);
  std::sort(inventory.adapters.begin(), inventory.adapters.end(),
            [](const Adapter& a, const Adapter& b) { return a.interfaceIndex < b.interfaceIndex; });
  nl_cache_foreach(addresses, AddAddress, &inventory);
  // An adapter without an indirect route gets 0.
  for (Adapter& adapter : inventory.adapters) adapter.gateway = GatewayOf(adapter, routes);
  adapters = std::move(inventory.adapters);
  return iphelper::kSuccess;
}

}  // namespace platform::iphelper_host
