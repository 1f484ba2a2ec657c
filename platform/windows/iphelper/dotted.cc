// Dotted text of addresses, read by Winsock's inet_addr, the system's own rules.
#include <winsock2.h>

#include <string>

#include "platform/iphelper.h"

namespace platform::iphelper {

std::string ToDotted(std::uint32_t address) {
  in_addr network{};
  network.s_addr = ::htonl(address);
  return ::inet_ntoa(network);
}

std::uint32_t FromDotted(std::string_view text) {
  // inet_addr reads a C string: text past an embedded NUL is not read, as the system's
  // callers would not pass it.
  std::string terminated(text.substr(0, text.find('\0')));
  return ::ntohl(::inet_addr(terminated.c_str()));
}

}  // namespace platform::iphelper
