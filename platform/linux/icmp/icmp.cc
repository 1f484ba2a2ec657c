#include "platform/icmp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::icmp {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kHeaderSize = sizeof(icmphdr);

// The kind of socket an echo went out on decides what its replies look like and who may
// read them: a datagram ("ping") socket gets only the replies to its own identifier, which
// the kernel sets to the socket's port, and without the IP header; a raw socket gets every
// ICMP packet the host receives, IP header first.
class EchoSocket {
 public:
  // Tries the unprivileged datagram socket first, then the raw one.
  EchoSocket() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd_ >= 0) return;
    fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    raw_ = fd_ >= 0;
  }
  ~EchoSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  EchoSocket(const EchoSocket&) = delete;
  EchoSocket& operator=(const EchoSocket&) = delete;

  bool open() const { return fd_ >= 0; }
  bool raw() const { return raw_; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool raw_ = false;
};

std::uint16_t Checksum(const unsigned char* bytes, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
  if (size % 2 != 0) sum += static_cast<std::uint32_t>(bytes[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return htons(static_cast<std::uint16_t>(~sum));
}

// Every request of the process gets its own sequence number, and on raw sockets (where
// replies to other threads' requests arrive too) its own identifier, so that no call takes
// another's reply.
std::uint16_t NextNumber() {
  static std::atomic<std::uint32_t> counter{static_cast<std::uint32_t>(::getpid())};
  return static_cast<std::uint16_t>(counter.fetch_add(1));
}

std::vector<unsigned char> BuildRequest(std::uint16_t identifier, std::uint16_t sequence,
                                        std::string_view data) {
  std::vector<unsigned char> packet(kHeaderSize + data.size());
  icmphdr header{};
  header.type = ICMP_ECHO;
  header.code = 0;
  header.un.echo.id = htons(identifier);
  header.un.echo.sequence = htons(sequence);
  std::memcpy(packet.data(), &header, kHeaderSize);
  if (!data.empty()) std::memcpy(packet.data() + kHeaderSize, data.data(), data.size());
  // The kernel fills the checksum of a datagram socket's request; a raw request needs it.
  const std::uint16_t sum = Checksum(packet.data(), packet.size());
  std::memcpy(packet.data() + offsetof(icmphdr, checksum), &sum, sizeof sum);
  return packet;
}

// The ICMP message of a received packet (after the IP header on a raw socket), when it is
// the reply to our request; empty otherwise.
std::optional<std::string_view> MatchReply(const EchoSocket& socket, std::string_view packet,
                                           std::uint32_t from, std::uint32_t address,
                                           std::uint16_t identifier, std::uint16_t sequence) {
  if (socket.raw()) {
    if (from != address || packet.size() < sizeof(iphdr)) return std::nullopt;
    const std::size_t headerLength = (static_cast<unsigned char>(packet[0]) & 0x0F) * 4u;
    if (headerLength < sizeof(iphdr) || headerLength > packet.size()) return std::nullopt;
    packet.remove_prefix(headerLength);
  }
  if (packet.size() < kHeaderSize) return std::nullopt;
  icmphdr header{};
  std::memcpy(&header, packet.data(), kHeaderSize);
  if (header.type != ICMP_ECHOREPLY || ntohs(header.un.echo.sequence) != sequence) return std::nullopt;
  if (socket.raw() && ntohs(header.un.echo.id) != identifier) return std::nullopt;
  return packet.substr(kHeaderSize);
}

long SendError(int error) {
  return error == ENETUNREACH || error == EHOSTUNREACH ? kNetUnreachable : kGeneralFailure;
}

}  // namespace

EchoReply Echo(std::uint32_t address, std::string_view data, std::uint32_t timeoutMs) {
  EchoReply reply;
  if (data.size() > kMaxData) {
    reply.status = kInvalidParameter;
    return reply;
  }
  EchoSocket socket;
  if (!socket.open()) {
    reply.status = errno == EACCES || errno == EPERM ? kAccessDenied : kGeneralFailure;
    return reply;
  }

  const std::uint16_t identifier = NextNumber();
  const std::uint16_t sequence = NextNumber();
  const std::vector<unsigned char> request = BuildRequest(identifier, sequence, data);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(address);

  const Clock::time_point sent = Clock::now();
  const Clock::time_point deadline = sent + std::chrono::milliseconds(timeoutMs);
  if (::sendto(socket.fd(), request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&target),
               sizeof target) < 0) {
    reply.status = SendError(errno);
    return reply;
  }

  // Room for the largest reply: IP header with options, ICMP header and the data.
  std::vector<char> buffer(60 + kHeaderSize + kMaxData + 1);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd wait{socket.fd(), POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(std::min<decltype(left)>(left, INT_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      reply.status = kGeneralFailure;
      return reply;
    }
    if (ready == 0) break;
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t got = ::recvfrom(socket.fd(), buffer.data(), buffer.size(), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      reply.status = kGeneralFailure;
      return reply;
    }
    const auto answer = MatchReply(socket, std::string_view(buffer.data(), static_cast<std::size_t>(got)),
                                   ntohl(from.sin_addr.s_addr), address, identifier, sequence);
    // A reply carries the request's data; one that does not is another caller's.
    if (!answer || *answer != data) continue;
    reply.status = kSuccess;
    reply.roundTripMs = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count());
    reply.data.assign(answer->data(), answer->size());
    return reply;
  }
  reply.status = kTimedOut;
  return reply;
}

bool Available() { return EchoSocket().open(); }

}  // namespace platform::icmp
