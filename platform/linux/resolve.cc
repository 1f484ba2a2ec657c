#include "platform/resolve.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <string>

#include "host_name_rule.h"

namespace platform::resolve {

std::optional<std::uint32_t> FirstIpv4(std::string_view host) {
  if (!IsLookupName(host)) return std::nullopt;
  const std::string name(host);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
  std::optional<std::uint32_t> address;
  for (const addrinfo* at = found; at != nullptr && !address; at = at->ai_next) {
    if (at->ai_family == AF_INET && at->ai_addr != nullptr && at->ai_addrlen >= sizeof(sockaddr_in)) {
      address = ntohl(reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr.s_addr);
    }
  }
  ::freeaddrinfo(found);
  return address;
}

}  // namespace platform::resolve
