// Host names to IPv4 addresses, as the node prober looks up a node's probe address.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::resolve {

// The first IPv4 address (host byte order, 1.2.3.4 is 0x01020304) of a host name or a dotted
// address. Empty when the name does not resolve, is longer than a host name may be (255
// bytes) or holds a byte other than a letter, digit, '-', '_' or '.' (such names are refused
// without a query). May ask the host's name servers. Any thread.
std::optional<std::uint32_t> FirstIpv4(std::string_view host);

}  // namespace platform::resolve
