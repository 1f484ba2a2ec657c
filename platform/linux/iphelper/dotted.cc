// Dotted text of addresses, with the system's inet_addr rules for reading it.
#include <arpa/inet.h>

#include <string>

#include "platform/iphelper.h"

namespace platform::iphelper {

std::string ToDotted(std::uint32_t address) {
  return std::to_string(address >> 24) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
         std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

std::uint32_t FromDotted(std::string_view text) {
  // inet_addr reads a C string: text past an embedded NUL is not read, as the system's
  // callers would not pass it.
  std::string terminated(text.substr(0, text.find('\0')));
  return ntohl(::inet_addr(terminated.c_str()));
}

}  // namespace platform::iphelper
