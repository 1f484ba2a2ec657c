// How the host's routing table tells the engine's own routes from everyone else's. One copy
// of this header per host, beside platform/export.h; platform/iphelper.h brings it.
#pragma once

#include <cstdint>

namespace platform::iphelper {

// The routing-protocol number every route the engine adds carries: 3, "network management",
// which the system's route add wants and which every program's added route carries too. So
// the number marks nothing here: only the claims record (platform/route_claims.h) tells
// which routes are the engine's.
inline constexpr std::uint32_t kOwnRouteProtocol = 3;
inline constexpr bool kOwnRouteProtocolMarks = false;

}  // namespace platform::iphelper
