// Which dialer program makes a connection of a given VPN kind.
#pragma once

#include <cstdint>
#include <string>

namespace platform::ras_host {

// The dialer for the VPN strategy (host path): the places' override when one is set, else
// the kind's own program ("ikev2-dialer", "l2tp-dialer", "pptp-dialer", or "vpn-dialer" for
// every other strategy); a name without a folder is looked for in the module's folder, then
// the running program's. Empty when no such program can be run.
std::string FindDialerProgram(std::uint32_t vpnStrategy);

}  // namespace platform::ras_host
