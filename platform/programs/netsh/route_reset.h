// The IP-configuration reset of the netsh stand-in.
#pragma once

namespace netsh {

// Flushes the kernel's IPv4 route cache of the calling process's network namespace and
// removes the routes the tunnel engine marked as its own. Prints what it did, one line a
// step. False when a step could not be done.
bool ResetIpConfiguration();

}  // namespace netsh
