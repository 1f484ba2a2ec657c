// The adapter inventory and the network parameters as the system lists them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/iphelper.h"

namespace platform::iphelper_host {

// GetAdaptersInfo: every adapter in the system's order, with its IPv4 addresses (an adapter
// without one lists none, where the system writes 0.0.0.0) and first gateway. No adapter is
// no failure. 0, or the system's error number (and `adapters` is then empty).
long ReadAdapters(std::vector<iphelper::Adapter>& adapters);

// GetNetworkParams: the DNS servers in the system's order. 0, or the system's error number.
long ReadDnsServers(std::vector<std::uint32_t>& servers);

}  // namespace platform::iphelper_host
