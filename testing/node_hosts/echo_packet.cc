/*
 * Turns one raw IPv4 packet into the echo reply that its destination would send. ReplyTo first
 * proves, from the lengths up, that the bytes form a complete echo request, then edits a copy in
 * place, so options, identifier, sequence and data carry over untouched. WriteChecksum runs last
 * on each header, because it must cover the final bytes.
 */
#include "node_hosts/echo_packet.h"

#include <cstddef>
#include <utility>

namespace testing_support::node_hosts_packets {
namespace {

constexpr std::size_t kMinIpHeader = 20;
constexpr std::size_t kIcmpHeader = 8;
constexpr unsigned char kProtocolIcmp = 1;
constexpr unsigned char kEchoRequest = 8;
constexpr unsigned char kEchoReply = 0;
constexpr unsigned char kReplyTtl = 64;

// Offsets in the IPv4 header.
constexpr std::size_t kTotalLength = 2;
constexpr std::size_t kFragment = 6;
constexpr std::size_t kTtl = 8;
constexpr std::size_t kProtocol = 9;
constexpr std::size_t kHeaderChecksum = 10;
constexpr std::size_t kSource = 12;
constexpr std::size_t kDestination = 16;
// Offsets in the ICMP header.
constexpr std::size_t kIcmpType = 0;
constexpr std::size_t kIcmpCode = 1;
constexpr std::size_t kIcmpChecksum = 2;

std::uint16_t ReadBig16(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }

std::uint32_t ReadBig32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The Internet checksum (RFC 1071) of `bytes`, written big-endian at `at`, whose two bytes
// must be part of `bytes`.
void WriteChecksum(std::span<unsigned char> bytes, std::size_t at) {
  // The checksum field counts as zero in its own sum, so the old value has to go first.
  bytes[at] = 0;
  bytes[at + 1] = 0;
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += ReadBig16(&bytes[i]);
  // An odd last byte is the high half of a word padded with zero: 0xAB adds 0xAB00.
  if (bytes.size() % 2 != 0) sum += static_cast<std::uint32_t>(bytes.back()) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  const auto checksum = static_cast<std::uint16_t>(~sum);
  bytes[at] = static_cast<unsigned char>(checksum >> 8);
  bytes[at + 1] = static_cast<unsigned char>(checksum & 0xFF);
}

}  // namespace

std::optional<EchoReplyPacket> ReplyTo(std::span<const unsigned char> packet) {
  if (packet.size() < kMinIpHeader || packet[0] >> 4 != 4) return std::nullopt;
  // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes, and more than 20 means
  // options follow.
  const std::size_t headerLength = (packet[0] & 0x0F) * 4u;
  const std::size_t totalLength = ReadBig16(&packet[kTotalLength]);
  // These bounds make the ICMP reads below and both spans valid. A buffer longer than the total
  // length is accepted, and the surplus is left out of the reply.
  if (headerLength < kMinIpHeader || totalLength > packet.size() || totalLength < headerLength + kIcmpHeader) {
    return std::nullopt;
  }
  // More-fragments flag or a fragment offset: a piece of a larger request, never whole here.
  if ((ReadBig16(&packet[kFragment]) & 0x3FFF) != 0) return std::nullopt;
  if (packet[kProtocol] != kProtocolIcmp) return std::nullopt;
  if (packet[headerLength + kIcmpType] != kEchoRequest || packet[headerLength + kIcmpCode] != 0) {
    return std::nullopt;
  }

  EchoReplyPacket reply;
  // Read from the request, before the swap puts the sender's address in this field.
  reply.host = ReadBig32(&packet[kDestination]);
  reply.bytes.assign(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(totalLength));
  std::span<unsigned char> ip(reply.bytes.data(), headerLength);
  std::span<unsigned char> icmp(reply.bytes.data() + headerLength, totalLength - headerLength);
  for (std::size_t i = 0; i < 4; ++i) std::swap(ip[kSource + i], ip[kDestination + i]);
  ip[kTtl] = kReplyTtl;
  WriteChecksum(ip, kHeaderChecksum);
  icmp[kIcmpType] = kEchoReply;
  WriteChecksum(icmp, kIcmpChecksum);
  return reply;
}

}  // namespace testing_support::node_hosts_packets
