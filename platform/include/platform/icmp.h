// ICMP echo, as the node prober sends it: one request to an IPv4 address, one reply or a
// time-out. Results are the system's IP status numbers:
//   0      the reply arrived
//   11002  destination network unreachable (the host has no route for the address)
//   11010  request timed out (no matching reply within the time-out)
//   11050  general failure (the request could not be sent or the reply not received)
//   87     invalid parameter (more than kMaxData bytes of data)
//   5      access denied (the host allows this process neither kind of ICMP socket)
// Time-outs are network time-outs and are not scaled by KESTRO_TIME_SCALE.
// Thread safety: any number of threads may echo at once; each call has a socket of its own
// and takes only the reply to its own request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::icmp {

inline constexpr long kSuccess = 0;
inline constexpr long kAccessDenied = 5;
inline constexpr long kInvalidParameter = 87;
inline constexpr long kNetUnreachable = 11002;
inline constexpr long kTimedOut = 11010;
inline constexpr long kGeneralFailure = 11050;

// The most data one request may carry, as the system's echo routine allows.
inline constexpr std::size_t kMaxData = 65500;

struct EchoReply {
  long status = kGeneralFailure;
  std::uint32_t roundTripMs = 0;  // when status is kSuccess
  std::string data;               // the data the reply carried, when status is kSuccess
};

// Sends one echo request carrying `data` to `address` (host byte order, 1.2.3.4 is
// 0x01020304) and waits at most `timeoutMs` for its reply.
EchoReply Echo(std::uint32_t address, std::string_view data, std::uint32_t timeoutMs);

// True when the host lets this process send echoes at all (either kind of ICMP socket).
bool Available();

}  // namespace platform::icmp
