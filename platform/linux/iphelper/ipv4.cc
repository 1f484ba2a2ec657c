/*
 * Converts between IPv4 masks and prefix lengths, and brings addresses from network order into
 * host order.
 */
#include "iphelper/ipv4.h"

#include <arpa/inet.h>
#include <netlink/addr.h>
#include <sys/socket.h>

#include <bit>
#include <cstring>

namespace platform::iphelper_host {

std::optional<int> PrefixLength(std::uint32_t mask) {
  int length = std::countl_one(mask);
  // 0xFFFFFF00 has 24 leading ones and leaves 0 after the shift; 0xFF00FF00 has 8, leaves
  // 0x00FF0000 and is refused. Length 32 skips the shift, which would be undefined.
  if (length < 32 && (mask << length) != 0) return std::nullopt;
  return length;
}

std::uint32_t MaskOf(int prefixLength) {
  if (prefixLength <= 0) return 0;
  if (prefixLength >= 32) return 0xFFFFFFFF;
  return ~(0xFFFFFFFFu >> prefixLength);
}

std::uint32_t HostOrder(const nl_addr* address) {
  if (address == nullptr || nl_addr_get_family(address) != AF_INET ||
      nl_addr_get_len(address) != sizeof(std::uint32_t)) {
    return 0;
  }
  return HostOrder(nl_addr_get_binary_addr(address));
}

std::uint32_t HostOrder(const void* networkOrder) {
  std::uint32_t value;
  // Copied because the bytes need not be aligned for a 32-bit read.
  std::memcpy(&value, networkOrder, sizeof value);
  return ntohl(value);
}

}  // namespace platform::iphelper_host
