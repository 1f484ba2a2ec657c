// The forward table as the system lists it, read from the kernel's main routing table.
#pragma once

#include <vector>

#include "iphelper/route_socket.h"
#include "platform/iphelper.h"

namespace platform::iphelper_host {

// The IPv4 unicast routes of the main table as rows, sorted by destination, mask and next
// hop (then interface and metric, so equal keys come in a fixed order). A multipath route
// shows as its first next hop. 0, or the system's error number when the table cannot be
// read (and `rows` is then empty).
long ReadForwardTable(RouteSocket& socket, std::vector<iphelper::ForwardRow>& rows);

}  // namespace platform::iphelper_host
