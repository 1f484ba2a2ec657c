// kestro-tcp-knock ADDRESS PORT [LIMIT-MS]
//
// Knocks once at a TCP port of an IPv4 address and says by its exit status how the address
// answered, so that a test can tell a host that answers from one that no route reaches:
//   0  a program accepted the connection
//   1  refused: the host that holds the address answered with a reset
//   2  unreachable: a router on the way said so, or this host has no route
//   3  no answer within LIMIT-MS (default 2000)
//   4  the arguments are not an address, a port and a limit
// Run it inside the demo world's client namespace with kestro-demo-world --run.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

enum Answer { kAccepted = 0, kRefused = 1, kUnreachable = 2, kSilent = 3, kUsage = 4 };

Answer FromError(int error) {
  switch (error) {
    case 0: return kAccepted;
    case ECONNREFUSED: return kRefused;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EACCES: return kUnreachable;
    default: return kSilent;
  }
}

bool ReadNumber(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  long port = 0, limitMs = 2000;
  if (argc < 3 || argc > 4 || ::inet_pton(AF_INET, argv[1], &target.sin_addr) != 1 ||
      !ReadNumber(argv[2], 1, 65535, port) || (argc == 4 && !ReadNumber(argv[3], 1, 600000, limitMs))) {
    std::fprintf(stderr, "usage: kestro-tcp-knock ADDRESS PORT [LIMIT-MS]\n");
    return kUsage;
  }
  target.sin_port = htons(static_cast<std::uint16_t>(port));
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) return kUsage;
  Answer answer = kSilent;
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
    answer = kAccepted;
  } else if (errno != EINPROGRESS) {
    answer = FromError(errno);
  } else {
    pollfd waiting{socket, POLLOUT, 0};
    if (::poll(&waiting, 1, static_cast<int>(limitMs)) == 1) {
      int error = 0;
      socklen_t size = sizeof error;
      answer = ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? FromError(error) : kSilent;
    }
  }
  ::close(socket);
  return answer;
}
