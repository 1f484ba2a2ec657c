// How the host's routing table tells the engine's own routes from everyone else's. One copy
// of this header per host, beside platform/export.h; platform/iphelper.h brings it.
#pragma once

#include <cstdint>

namespace platform::iphelper {

// The routing-protocol number every route the engine adds carries. This host's table keeps
// whatever number a route was added with and nothing else uses this one, so it marks the
// engine's routes: a row read with it is one of ours, after a crash too.
inline constexpr std::uint32_t kOwnRouteProtocol = 75;
inline constexpr bool kOwnRouteProtocolMarks = true;

}  // namespace platform::iphelper
