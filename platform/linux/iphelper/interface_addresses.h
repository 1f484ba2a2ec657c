// Which interface an address of the host belongs to. The route logic names a point-to-point
// tunnel as a route's next hop by the tunnel's own address, and looks for the interface of
// that address as the system answers it: the interface that has it.
#pragma once

#include <cstdint>
#include <map>

#include "iphelper/route_socket.h"

namespace platform::iphelper_host {

// Reads the host's IPv4 addresses (one dump, no cache) and sets `interfaceIndex` to the first
// interface that has `address`, or 0 when none has. 0, or the kernel's error number /
// kNoConversation.
int OwnerOf(RouteSocket& socket, std::uint32_t address, std::uint32_t& interfaceIndex);

// The same dump, telling whether interface `interfaceIndex` has `address`.
int IsAddressOf(RouteSocket& socket, std::uint32_t interfaceIndex, std::uint32_t address, bool& own);

// The same dump: the first IPv4 address of every interface that has one.
int FirstAddresses(RouteSocket& socket, std::map<std::uint32_t, std::uint32_t>& firstByInterface);

}  // namespace platform::iphelper_host
