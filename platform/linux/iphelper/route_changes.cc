#include "iphelper/route_changes.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <netlink/attr.h>
#include <netlink/msg.h>
#include <sys/socket.h>

#include <climits>
#include <memory>
#include <optional>

#include "iphelper/error_numbers.h"
#include "iphelper/interface_addresses.h"
#include "iphelper/ipv4.h"

namespace platform::iphelper_host {
namespace {

using iphelper::ForwardRow;
using Message = std::unique_ptr<nl_msg, decltype(&nlmsg_free)>;

// What a row asks of the kernel, once checked.
struct RouteRequest {
  std::uint32_t destination = 0;
  int prefixLength = 0;
  std::uint32_t interfaceIndex = 0;
  std::uint32_t gateway = 0;  // 0: none
  std::uint32_t priority = 0;
};

// The row's destination, prefix and interface, or nothing for a row the kernel cannot take.
std::optional<RouteRequest> CheckRow(const ForwardRow& row) {
  std::optional<int> prefixLength = PrefixLength(row.mask);
  if (!prefixLength || (row.destination & ~row.mask) != 0 || row.interfaceIndex == 0 ||
      row.interfaceIndex > INT_MAX) {
    return std::nullopt;
  }
  return RouteRequest{row.destination, *prefixLength, row.interfaceIndex, 0, row.metrics[0]};
}

// The row's next hop as the route's gateway, unless it is 0 or the interface's own address:
// a tunnel's own address as next hop means "straight into the tunnel".
int ResolveGateway(RouteSocket& socket, const ForwardRow& row, RouteRequest& request) {
  if (row.nextHop == 0) return 0;
  bool own = false;
  if (int error = IsAddressOf(socket, row.interfaceIndex, row.nextHop, own); error != 0) return error;
  if (!own) request.gateway = row.nextHop;
  return 0;
}

Message NewMessage(int type, int flags, const rtmsg& header) {
  Message message(nlmsg_alloc_simple(type, flags), &nlmsg_free);
  if (message && nlmsg_append(message.get(), const_cast<rtmsg*>(&header), sizeof header, NLMSG_ALIGNTO) < 0) {
    message.reset();
  }
  return message;
}

bool PutAddress(nl_msg* message, int attribute, std::uint32_t address) {
  std::uint32_t value = htonl(address);
  return nla_put(message, attribute, sizeof value, &value) == 0;
}

// The route's destination, interface and gateway as attributes; the default route has no
// destination attribute.
bool PutRoute(nl_msg* message, const RouteRequest& request) {
  return (request.prefixLength == 0 || PutAddress(message, RTA_DST, request.destination)) &&
         nla_put_u32(message, RTA_OIF, request.interfaceIndex) == 0 &&
         (request.gateway == 0 || PutAddress(message, RTA_GATEWAY, request.gateway));
}

rtmsg RouteHeader(const RouteRequest& request) {
  rtmsg header{};
  header.rtm_family = AF_INET;
  header.rtm_dst_len = static_cast<unsigned char>(request.prefixLength);
  header.rtm_table = RT_TABLE_MAIN;
  header.rtm_type = RTN_UNICAST;
  return header;
}

}  // namespace

long AddRoute(RouteSocket& socket, const ForwardRow& row) {
  std::optional<RouteRequest> request = CheckRow(row);
  if (!request) return kErrorInvalidParameter;
  if (int error = ResolveGateway(socket, row, *request); error != 0) return SystemError(error);
  rtmsg header = RouteHeader(*request);
  header.rtm_protocol = row.protocol == iphelper::kOwnRouteProtocol ? iphelper::kOwnRouteProtocol : RTPROT_STATIC;
  header.rtm_scope = request->gateway == 0 ? RT_SCOPE_LINK : RT_SCOPE_UNIVERSE;
  Message message = NewMessage(RTM_NEWROUTE, NLM_F_CREATE | NLM_F_EXCL, header);
  if (!message || !PutRoute(message.get(), *request) ||
      nla_put_u32(message.get(), RTA_PRIORITY, request->priority) < 0) {
    return kErrorNotEnoughMemory;
  }
  return SystemError(socket.Exchange(message.get()));
}

long DeleteRoute(RouteSocket& socket, const ForwardRow& row) {
  std::optional<RouteRequest> request = CheckRow(row);
  if (!request) return kErrorInvalidParameter;
  if (int error = ResolveGateway(socket, row, *request); error != 0) return SystemError(error);
  // Any scope, and any protocol unless the row is marked as ours: the route may have been
  // made by the kernel or another program, but a row of ours deletes only our route.
  rtmsg header = RouteHeader(*request);
  header.rtm_protocol = row.protocol == iphelper::kOwnRouteProtocol ? iphelper::kOwnRouteProtocol : RTPROT_UNSPEC;
  header.rtm_scope = RT_SCOPE_NOWHERE;
  Message message = NewMessage(RTM_DELROUTE, 0, header);
  if (!message || !PutRoute(message.get(), *request)) return kErrorNotEnoughMemory;
  return SystemError(socket.Exchange(message.get()));
}

long BestInterface(RouteSocket& socket, std::uint32_t address, std::uint32_t& interfaceIndex) {
  interfaceIndex = 0;
  rtmsg header{};
  header.rtm_family = AF_INET;
  header.rtm_dst_len = 32;
  Message message = NewMessage(RTM_GETROUTE, 0, header);
  if (!message || !PutAddress(message.get(), RTA_DST, address)) return kErrorNotEnoughMemory;
  std::uint32_t found = 0;
  bool local = false;
  int error = socket.Exchange(message.get(), [&](nlmsghdr* reply) {
    nlattr* attributes[RTA_MAX + 1] = {};
    if (reply->nlmsg_type != RTM_NEWROUTE || nlmsg_parse(reply, sizeof(rtmsg), attributes, RTA_MAX, nullptr) < 0 ||
        attributes[RTA_OIF] == nullptr || nla_len(attributes[RTA_OIF]) < static_cast<int>(sizeof(std::uint32_t))) {
      return;
    }
    found = nla_get_u32(attributes[RTA_OIF]);
    local = static_cast<const rtmsg*>(nlmsg_data(reply))->rtm_type == RTN_LOCAL;
  });
  if (error == kNoConversation) return kErrorGenFailure;
  // Whatever the kernel answers a lookup with (no route, an unreachable or prohibited
  // destination), no interface leads there.
  if (error != 0 || found == 0) return iphelper::kNotFound;
  // The kernel sends to the host's own addresses through the loopback; the system answers
  // with the interface that has the address (a tunnel's own address gives the tunnel).
  if (local) {
    std::uint32_t owner = 0;
    if (int ownerError = OwnerOf(socket, address, owner); ownerError != 0) return SystemError(ownerError);
    if (owner != 0) found = owner;
  }
  interfaceIndex = found;
  return iphelper::kSuccess;
}

}  // namespace platform::iphelper_host
