/*
 * Answers questions about the host's IPv4 addresses by asking the kernel for the whole list anew
 * on each call. VisitAddresses sends the dump request through the caller's socket and hands each
 * address, in host byte order, to a callback; the public functions differ in what that callback
 * keeps. They reset their out parameter before the request and return what the exchange reports,
 * or ENOMEM when the request cannot be built.
 */
#include "iphelper/interface_addresses.h"

#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <netlink/attr.h>
#include <netlink/msg.h>
#include <sys/socket.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "iphelper/ipv4.h"

namespace platform::iphelper_host {
namespace {

// The address an IPv4 address message holds: its local one, which differs from
// IFA_ADDRESS (the peer) on a point-to-point link.
const nlattr* OwnAddressAttribute(nlmsghdr* message) {
  nlattr* attributes[IFA_MAX + 1] = {};
  if (nlmsg_parse(message, sizeof(ifaddrmsg), attributes, IFA_MAX, nullptr) < 0) return nullptr;
  const nlattr* own = attributes[IFA_LOCAL] != nullptr ? attributes[IFA_LOCAL] : attributes[IFA_ADDRESS];
  // A payload shorter than four bytes is refused here, because HostOrder copies four without
  // knowing the length.
  if (own == nullptr || nla_len(own) < static_cast<int>(sizeof(std::uint32_t))) return nullptr;
  return own;
}

// Calls `visit(interfaceIndex, address)` for every IPv4 address of the host, in the
// kernel's order.
int VisitAddresses(RouteSocket& socket, const std::function<void(std::uint32_t, std::uint32_t)>& visit) {
  std::unique_ptr<nl_msg, decltype(&nlmsg_free)> request(nlmsg_alloc_simple(RTM_GETADDR, NLM_F_DUMP),
                                                         &nlmsg_free);
  ifaddrmsg header{};
  header.ifa_family = AF_INET;
  if (!request || nlmsg_append(request.get(), &header, sizeof header, NLMSG_ALIGNTO) < 0) return ENOMEM;
  return socket.Exchange(request.get(), [&](nlmsghdr* message) {
    // The length check comes first, since the ifaddrmsg fields are read straight from the payload.
    if (message->nlmsg_type != RTM_NEWADDR || nlmsg_datalen(message) < static_cast<int>(sizeof(ifaddrmsg))) return;
    const auto* item = static_cast<const ifaddrmsg*>(nlmsg_data(message));
    const nlattr* attribute = OwnAddressAttribute(message);
    if (item->ifa_family == AF_INET && attribute != nullptr) visit(item->ifa_index, HostOrder(nla_data(attribute)));
  });
}

}  // namespace

int OwnerOf(RouteSocket& socket, std::uint32_t address, std::uint32_t& interfaceIndex) {
  interfaceIndex = 0;
  return VisitAddresses(socket, [&](std::uint32_t holder, std::uint32_t held) {
    // The dump runs on after a match, so the test for 0 keeps the first holder when several
    // interfaces have the address.
    if (interfaceIndex == 0 && held == address) interfaceIndex = holder;
  });
}

int IsAddressOf(RouteSocket& socket, std::uint32_t interfaceIndex, std::uint32_t address, bool& own) {
  own = false;
  return VisitAddresses(socket, [&](std::uint32_t holder, std::uint32_t held) {
    if (holder == interfaceIndex && held == address) own = true;
  });
}

int FirstAddresses(RouteSocket& socket, std::map<std::uint32_t, std::uint32_t>& firstByInterface) {
  firstByInterface.clear();
  // emplace leaves an existing key alone, so later addresses of an interface do not replace its
  // first.
  return VisitAddresses(socket, [&](std::uint32_t holder, std::uint32_t held) { firstByInterface.emplace(holder, held); });
}

}  // namespace platform::iphelper_host
