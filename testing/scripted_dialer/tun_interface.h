// The TUN interface a scripted connection brings up. It belongs to this process: the host
// removes it when its descriptor is closed, at the latest when the process ends.
#pragma once

#include <string>

namespace scripted_dialer {

// True when this process may create TUN interfaces: it runs as root and /dev/net/tun exists.
bool TunAllowed();

// Creates the TUN interface `name` with `address`/32 and brings it up. The descriptor that
// holds it, or -1 on failure (with the reason on standard error).
int BringUpTun(const std::string& name, const std::string& address);

}  // namespace scripted_dialer
