// The adapter inventory: every link of the host with its IPv4 addresses and gateway.
#pragma once

#include <vector>

#include "iphelper/route_socket.h"
#include "platform/iphelper.h"

namespace platform::iphelper_host {

// Every link, the loopback too, in interface-index order. A link that a dialer of the
// dial-up facility brought up is described by the connection's entry name and counts as a
// PPP adapter. 0, or the system's error number (and `adapters` is then empty).
long ReadAdapters(RouteSocket& socket, std::vector<iphelper::Adapter>& adapters);

}  // namespace platform::iphelper_host
