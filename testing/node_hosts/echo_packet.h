// The one packet the node hosts understand: an IPv4 ICMP echo request, read from the TUN
// interface, and the echo reply a host sends back for it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace testing_support::node_hosts_packets {

struct EchoReplyPacket {
  std::uint32_t host = 0;            // the request's destination, host byte order
  std::vector<unsigned char> bytes;  // the whole reply, IP header first
};

// The reply to `packet` when it is a whole (unfragmented) IPv4 ICMP echo request: source
// and destination swapped, type 0, the request's identifier, sequence and data, both
// checksums computed afresh. None for anything else, including packets cut short.
std::optional<EchoReplyPacket> ReplyTo(std::span<const unsigned char> packet);

}  // namespace testing_support::node_hosts_packets
