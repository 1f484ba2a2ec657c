// Adding and deleting single routes of the main table, and the kernel's choice of interface
// for an address: one request and its answer each, on the calling thread's socket.
#pragma once

#include <cstdint>

#include "iphelper/route_socket.h"
#include "platform/iphelper.h"

namespace platform::iphelper_host {

// Adds the row's route (the kernel's protocol "static", or our own mark for a row that
// carries it; priority metrics[0]). A next hop
// that is an address of the row's interface, or 0, makes a link-scope route straight
// through the interface; any other is the route's gateway. 87 for a mask that is not a
// prefix, a destination outside it, or no interface; otherwise as SystemError maps.
long AddRoute(RouteSocket& socket, const iphelper::ForwardRow& row);

// Deletes the route with the row's destination, mask and interface, and its gateway when
// the next hop is one (0 or the interface's own address names none, which the kernel then
// does not compare), whatever its metric. 1168 when there is none.
long DeleteRoute(RouteSocket& socket, const iphelper::ForwardRow& row);

// The interface the kernel would send a packet for `address` through (`ip route get`); for
// an address of the host itself, the interface that has it. 1168 when no route leads there.
long BestInterface(RouteSocket& socket, std::uint32_t address, std::uint32_t& interfaceIndex);

}  // namespace platform::iphelper_host
