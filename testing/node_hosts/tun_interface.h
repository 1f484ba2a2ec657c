// The TUN interface the node hosts answer through, made in the calling thread's network
// namespace: the interface, its own address and a route per host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support::node_hosts_tun {

// The interface's own address, which the echoes to the hosts leave from.
inline constexpr const char* kLocalAddress = "198.19.255.1";

// Creates the TUN interface `name` (not persistent, so it goes with its last descriptor,
// taking its addresses and routes along) and returns its descriptor, non-blocking and
// close-on-exec. A name too long for an interface, or one already in use, is refused.
// On failure: -1, with the step that failed in `error`, and nothing made.
int OpenTun(const std::string& name, std::string& error);

// Brings the interface `name` up with kLocalAddress/32 and routes each of `hosts` (dotted
// addresses) through it, with `ip`. False, with the command that failed in `error`; what
// was done goes when the interface's descriptor is closed.
bool ConfigureTun(const std::string& name, const std::vector<std::string>& hosts, std::string& error);

}  // namespace testing_support::node_hosts_tun
