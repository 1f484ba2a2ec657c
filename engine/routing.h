// The engine's routes: after a connection, the address blocks that are to be accelerated go
// through the tunnel and the login servers through the tunnel or the physical gateway; at
// stop, what was added goes again. Also the probes the routes need: the tunnel's address,
// the physical gateway and the DNS servers, remembered between calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "address_list.h"
#include "common/triple_des.h"
#include "dial_request.h"
#include "platform/iphelper.h"
#include "platform/route_claims.h"

namespace engine {

// What the last start call asked for, as the route set-up reads it.
struct RoutingRequest {
  int callKind = -1;         // 0 smart, 1 game, anything else: no dial has run
  int loginFlag = 0;         // the export's: which login set a smart set-up adds
  int routingLoginFlag = 0;  // the dial's copy: whether a game set-up adds the login servers
  AddressList loginList;
  AddressList gameList;
  std::string routeListFile;  // "ArraySet.acl" in the engine's folder
  common::TripleDesEntry tripleDes = nullptr;
  common::CipherKey key{};
  // The attempt the routes are for, recorded with each route; once `ownerLive` says it is
  // over (a stop came), nothing more is added, and a route being added meanwhile goes again.
  std::uint64_t owner = 0;
  std::function<bool(std::uint64_t)> ownerLive;
};

// The adapter inventory: six dotted texts of at most 17 characters each.
struct Inventory {
  TextField<18> address, mask, gateway, dns1, dns2, dns3;
};

class Routing {
 public:
  explicit Routing(platform::iphelper::IpHelper& ip) : ip_(ip) {}

  // Adds the route sets of the request between its START and END log lines. Returns 0.
  int AddRouting(const RoutingRequest& request);

  // Deletes every route through the tunnel's address, every route to a login server and
  // every route to 8.8.8.8. False when the route table could not be read.
  bool DeleteTable(const AddressList& loginList);

  // Deletes the routes marked as ours that no live attempt owns: those of attempts that
  // `attemptLive` says are over, and those of processes that ended (a crash).
  int RemoveUnownedRoutes(const std::function<bool(std::uint64_t)>& attemptLive);

  // Lists every adapter on standard output until the first address of an adapter whose
  // description begins with "Kestro", which it remembers and returns ("" when none).
  std::string FindTunnelAddress();

  // The next hop of the first route of the table (normally the default route); remembers
  // its metric for new routes. "" when the table is empty or unreadable.
  std::string LookUpPhysicalGateway();

  // Reads the first ethernet adapter's configuration and the DNS servers.
  void ReadInventory();

  Inventory inventory() const;
  std::uint32_t routeMetric() const;

 private:
  // 0 when the route was added (or the same route was there); one more try follows a failure.
  long AddRoute(const RoutingRequest& request, std::string_view destination, std::string_view mask,
                const std::string& nextHop);
  bool AddWithRetry(const RoutingRequest& request, std::string_view destination, std::string_view mask,
                    const std::string& nextHop);
  long TakeExisting(const platform::iphelper::ForwardRow& row, const platform::route_claims::Claimed& claim,
                    bool& created, bool& ours);

  int AddListFileSet(const RoutingRequest& request);
  int AddLoginViaGatewaySet(const RoutingRequest& request);
  int AddLoginViaTunnelSet(const RoutingRequest& request);
  int AddGameSet(const RoutingRequest& request);
  int AddDnsSet(const RoutingRequest& request);
  int RemoveDefaultRouteIntoTunnel();
  int AddTunnelRoutes(const RoutingRequest& request, const AddressList& list, bool onlyWithMask,
                      const std::string& tunnel);

  platform::iphelper::IpHelper& ip_;
  mutable std::mutex mutex_;  // guards the remembered values
  std::string tunnelAddress_;
  std::uint32_t routeMetric_ = 0;
  std::uint32_t firstRowInterface_ = 0;
  Inventory inventory_;
};

// The engine's routing on the host's own table.
Routing& HostRouting();

}  // namespace engine
