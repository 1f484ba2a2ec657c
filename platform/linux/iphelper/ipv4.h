// IPv4 numbers as the system's rows hold them: addresses in host byte order, masks as
// numbers whose set bits lead.
#pragma once

#include <cstdint>
#include <optional>

struct nl_addr;

namespace platform::iphelper_host {

// The prefix length of `mask`, or nothing when its set bits do not all lead.
std::optional<int> PrefixLength(std::uint32_t mask);

// The mask of a prefix length (0..32; longer ones count as 32).
std::uint32_t MaskOf(int prefixLength);

// An IPv4 address that libnl holds, in host byte order; 0 for none or another family.
std::uint32_t HostOrder(const nl_addr* address);

// The same, from the four network-order bytes of a netlink attribute.
std::uint32_t HostOrder(const void* networkOrder);

}  // namespace platform::iphelper_host
