#include "routing.h"

#include "engine_log.h"
#include "route_list_file.h"

#include <optional>

#include "platform/route_claims.h"

namespace engine {
namespace {

namespace iphelper = platform::iphelper;

constexpr std::uint32_t kUnreadable = 0xFFFFFFFF;  // what an address that does not read gives
constexpr long kErrorAccessDenied = 5;
constexpr long kErrorCancelled = 1223;
constexpr const char* kHostMask = "255.255.255.255";
constexpr const char* kPublicDns = "8.8.8.8";

}  // namespace

Routing& HostRouting() {
  // Never destroyed: a thread still at work while the process exits never meets it gone.
  static Routing* routing = new Routing(iphelper::HostIpHelper());
  return *routing;
}

long Routing::AddRoute(const RoutingRequest& request, std::string_view destination, std::string_view mask,
                       const std::string& nextHop) {
  // A stop came meanwhile: a route added now would belong to no one.
  if (request.ownerLive && !request.ownerLive(request.owner)) return kErrorCancelled;
  iphelper::ForwardRow row;
  row.destination = iphelper::FromDotted(destination);
  row.mask = iphelper::FromDotted(mask);
  row.nextHop = iphelper::FromDotted(nextHop);
  // An empty or unreadable destination or next hop names no route (an empty next hop has
  // no interface to go through).
  if (row.destination == kUnreadable || row.nextHop == kUnreadable) return 87;
  long found = ip_.GetBestInterface(row.nextHop, row.interfaceIndex);
  if (found != iphelper::kSuccess) return found;
  row.type = iphelper::kRouteTypeIndirect;
  row.protocol = iphelper::kOwnRouteProtocol;
  row.metrics[0] = routeMetric();
  // Recorded before it is added: after a crash the record tells whose the route was.
  const platform::route_claims::Claimed claim = platform::route_claims::Claim(row, request.owner);
  if (!claim.recorded) return kErrorAccessDenied;
  long added = ip_.CreateForwardEntry(row);
  bool created = added == iphelper::kSuccess;
  bool ours = created;
  if (added == iphelper::kRouteExists) added = TakeExisting(row, claim, created, ours);
  // A route this attempt did not add is no one's to remove for it: the same route that was
  // someone else's before the claim stays theirs.
  if (!ours) platform::route_claims::Withdraw(row, request.owner);
  // A stop that came since the check above may have swept the table before this route was
  // in it, and nothing else would take it away. A stop that comes after this second check
  // finds the route in the table.
  if (created && request.ownerLive && !request.ownerLive(request.owner)) {
    ip_.DeleteForwardEntry(row);
    return kErrorCancelled;
  }
  return added;
}

// A route with the same destination and mask is in the way: the same route (next hop and
// interface) counts as added, and is ours when it was ours before `claim`; a different one
// is replaced only when it is ours. `created` tells whether the route now in the table was
// made here, `ours` whether it is the engine's.
long Routing::TakeExisting(const iphelper::ForwardRow& row, const platform::route_claims::Claimed& claim,
                           bool& created, bool& ours) {
  std::vector<iphelper::ForwardRow> rows;
  if (ip_.GetForwardTable(rows) != iphelper::kSuccess) return iphelper::kRouteExists;
  std::optional<iphelper::ForwardRow> inTheWay;
  for (const iphelper::ForwardRow& existing : rows) {
    if (existing.destination != row.destination || existing.mask != row.mask) continue;
    if (existing.nextHop == row.nextHop && existing.interfaceIndex == row.interfaceIndex) {
      ours = platform::route_claims::OursBefore(existing, claim);
      return iphelper::kSuccess;
    }
    if (!inTheWay && platform::route_claims::Ours(existing)) inTheWay = existing;
  }
  if (!inTheWay) return iphelper::kRouteExists;
  if (long deleted = ip_.DeleteForwardEntry(*inTheWay); deleted != iphelper::kSuccess) return deleted;
  const long added = ip_.CreateForwardEntry(row);
  created = ours = added == iphelper::kSuccess;
  return added;
}

bool Routing::AddWithRetry(const RoutingRequest& request, std::string_view destination, std::string_view mask,
                           const std::string& nextHop) {
  // The second try runs only when the first fails, whatever the error. After a stop both return
  // kErrorCancelled, which ends the calling set at its next route.
  return AddRoute(request, destination, mask, nextHop) == 0 || AddRoute(request, destination, mask, nextHop) == 0;
}

int Routing::RemoveUnownedRoutes(const std::function<bool(std::uint64_t)>& attemptLive) {
  return platform::route_claims::RemoveUnowned(ip_, attemptLive);
}

int Routing::AddRouting(const RoutingRequest& request) {
  Log("-----------------------------START");
  // Kind 0 adds the list file and then the login servers, through the gateway for login flag 0 or
  // the tunnel for 1. Kind 1 adds the game's set. The sets' results are not passed on, so a set
  // that ends early does not keep the later ones from running.
  if (request.callKind == 0) {
    AddListFileSet(request);
    if (request.loginFlag == 0) {
      AddLoginViaGatewaySet(request);
    } else if (request.loginFlag == 1) {
      AddLoginViaTunnelSet(request);
    }
  } else if (request.callKind == 1) {
    AddGameSet(request);
  }
  AddDnsSet(request);
  RemoveDefaultRouteIntoTunnel();
  Log("-----------------------------END");
  return 0;
}

int Routing::AddListFileSet(const RoutingRequest& request) {
  const std::string tunnel = FindTunnelAddress();
  // Called for the metric it stores; the gateway itself is not needed here.
  LookUpPhysicalGateway();
  for (const auto& [destination, mask] : ReadRouteListFile(request.routeListFile, request.tripleDes, request.key)) {
    // A block that fails twice ends the set; the blocks added before it stay.
    if (!AddWithRetry(request, destination, mask, tunnel)) return -1;
  }
  return 0;
}

int Routing::AddLoginViaGatewaySet(const RoutingRequest& request) {
  // Keeps the game's login traffic off the tunnel; an item without a mask is one host.
  const std::string gateway = LookUpPhysicalGateway();
  for (const AddressItem& item : request.loginList) {
    if (!AddWithRetry(request, item.destination(), item.mask(), gateway)) return -1;
  }
  return 0;
}

int Routing::AddTunnelRoutes(const RoutingRequest& request, const AddressList& list, bool onlyWithMask,
                             const std::string& tunnel) {
  for (const AddressItem& item : list) {
    if (onlyWithMask && !item.HasMask()) continue;
    if (!AddWithRetry(request, item.destination(), item.mask(), tunnel)) return -1;
  }
  return 0;
}

int Routing::AddLoginViaTunnelSet(const RoutingRequest& request) {
  LookUpPhysicalGateway();
  return AddTunnelRoutes(request, request.loginList, true, FindTunnelAddress());
}

int Routing::AddGameSet(const RoutingRequest& request) {
  LookUpPhysicalGateway();
  const std::string tunnel = FindTunnelAddress();
  // Login servers go first; if one of their routes fails twice, the game list is not added.
  if (request.routingLoginFlag == 1 && AddTunnelRoutes(request, request.loginList, true, tunnel) != 0) return -1;
  return AddTunnelRoutes(request, request.gameList, false, tunnel);
}

int Routing::AddDnsSet(const RoutingRequest& request) {
  const std::string gateway = LookUpPhysicalGateway();
  if (request.callKind == 0 && !AddWithRetry(request, kPublicDns, kHostMask, gateway)) return -1;
  ReadInventory();
  const std::string tunnel = FindTunnelAddress();
  // A copy, so the texts stay the same while routes are added, even if another thread reads the
  // inventory anew.
  const Inventory servers = inventory();
  for (const auto* server : {&servers.dns1, &servers.dns2, &servers.dns3}) {
    if (server == &servers.dns3 && server->View().empty()) break;
    // Unlike the other sets, a server whose route fails once ends the set after its retry,
    // whatever the retry gives.
    if (AddRoute(request, server->View(), kHostMask, tunnel) != 0) {
      AddRoute(request, server->View(), kHostMask, tunnel);
      return -1;
    }
  }
  return 0;
}

int Routing::RemoveDefaultRouteIntoTunnel() {
  std::vector<iphelper::ForwardRow> rows;
  if (ip_.GetForwardTable(rows) != iphelper::kSuccess) return -1;
  std::uint32_t tunnel;
  {
    std::lock_guard lock(mutex_);
    tunnel = iphelper::FromDotted(tunnelAddress_);
  }
  for (const iphelper::ForwardRow& row : rows) {
    // Both conditions are needed: destination 0 alone would also match the physical default route,
    // and the next hop alone would match the routes just added.
    if (row.destination == 0 && row.nextHop == tunnel) ip_.DeleteForwardEntry(row);
  }
  return 0;
}

bool Routing::DeleteTable(const AddressList& loginList) {
  std::vector<iphelper::ForwardRow> rows;
  if (ip_.GetForwardTable(rows) != iphelper::kSuccess) return false;
  std::uint32_t tunnel;
  {
    std::lock_guard lock(mutex_);
    tunnel = iphelper::FromDotted(tunnelAddress_);
  }
  const std::uint32_t publicDns = iphelper::FromDotted(kPublicDns);
  // Walks a copy of the table, so deleting routes does not disturb the loop.
  for (const iphelper::ForwardRow& row : rows) {
    if (row.nextHop == tunnel) {
      ip_.DeleteForwardEntry(row);
    } else {
      const std::string destination = iphelper::ToDotted(row.destination);
      for (const AddressItem& item : loginList) {
        // The next hop does not matter here, because AddLoginViaGatewaySet sends these servers
        // through the physical gateway, where the tunnel test above does not find them.
        if (item.destination() == destination) {
          ip_.DeleteForwardEntry(row);
          break;
        }
      }
    }
    // AddDnsSet sends this address through the gateway too, so it is also matched by destination.
    if (row.destination == publicDns) ip_.DeleteForwardEntry(row);
  }
  return true;
}

std::string Routing::LookUpPhysicalGateway() {
  std::vector<iphelper::ForwardRow> rows;
  // The empty text makes AddRoute refuse the route, as an empty next hop does not read.
  if (ip_.GetForwardTable(rows) != iphelper::kSuccess || rows.empty()) return {};
  std::lock_guard lock(mutex_);
  routeMetric_ = rows.front().metrics[0];
  firstRowInterface_ = rows.front().interfaceIndex;
  return iphelper::ToDotted(rows.front().nextHop);
}

void Routing::ReadInventory() {
  iphelper::EthernetConfiguration ethernet;
  // Without an ethernet adapter the inventory keeps what it held.
  if (ip_.GetEthernetConfiguration(ethernet) != iphelper::kSuccess) return;
  std::vector<std::uint32_t> servers;
  std::lock_guard lock(mutex_);
  inventory_.address.Assign(iphelper::ToDotted(ethernet.address));
  inventory_.mask.Assign(iphelper::ToDotted(ethernet.mask));
  inventory_.gateway.Assign(iphelper::ToDotted(ethernet.gateway));
  // If the servers cannot be read, the new addresses stay and the DNS fields keep their earlier
  // values.
  if (ip_.GetDnsServers(servers) != iphelper::kSuccess) return;
  // A missing server becomes empty text: with two servers dns3 is empty, and AddDnsSet stops there
  // without an error.
  auto server = [&](std::size_t i) { return i < servers.size() ? iphelper::ToDotted(servers[i]) : std::string(); };
  inventory_.dns1.Assign(server(0));
  inventory_.dns2.Assign(server(1));
  inventory_.dns3.Assign(server(2));
}

Inventory Routing::inventory() const {
  std::lock_guard lock(mutex_);
  return inventory_;
}

std::uint32_t Routing::routeMetric() const {
  std::lock_guard lock(mutex_);
  return routeMetric_;
}

}  // namespace engine
