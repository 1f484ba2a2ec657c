// The forward table as the system lists it, and its rows as ours.
#pragma once

#include <vector>

#include "iphelper/system_api.h"
#include "platform/iphelper.h"

namespace platform::iphelper_host {

// The IPv4 forward table (GetIpForwardTable, sorted), sorted as the layer promises: by
// destination, mask and next hop (then interface and metric). An empty table is no failure.
// 0, or the system's error number (and `rows` is then empty).
long ReadForwardTable(std::vector<iphelper::ForwardRow>& rows);

// The system's row for ours and back: addresses in the order each keeps them, every field
// the layer's row has; policy, age and next-hop AS are 0.
MIB_IPFORWARDROW SystemRow(const iphelper::ForwardRow& row);
iphelper::ForwardRow LayerRow(const MIB_IPFORWARDROW& row);

}  // namespace platform::iphelper_host
