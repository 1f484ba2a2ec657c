// The IP Helper API as the layer's iphelper files use it: Winsock's header first (the
// system's would otherwise bring the old one), then the layer's view of the rest.
#pragma once

#include <winsock2.h>

#include "win32.h"
// After the system's header, which it needs for its types.
#include <iphlpapi.h>

#include <cstdint>

namespace platform::iphelper_host {

// An address as the system's rows hold it (network byte order) and as ours do (host order).
inline std::uint32_t HostOrder(DWORD networkOrder) { return ::ntohl(networkOrder); }
inline DWORD NetworkOrder(std::uint32_t hostOrder) { return ::htonl(hostOrder); }

}  // namespace platform::iphelper_host
