// The names the layer will look up as host names, the same on every host.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace platform::resolve {

// Up to 255 bytes of letters, digits, '-', '_' and '.': anything else cannot name a host, and
// is refused before it could become a query to the name servers.
inline bool IsLookupName(std::string_view host) {
  constexpr std::size_t kMaxHostName = 255;
  return !host.empty() && host.size() <= kMaxHostName && std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
}

}  // namespace platform::resolve
