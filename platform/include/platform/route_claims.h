// Which of the engine's routes still belong to someone. Every route the engine adds carries
// iphelper::kOwnRouteProtocol, and before it is added, the adding process records it with
// the attempt it serves (one record file per process in the runtime folder). Routes of an
// acceleration whose process crashed, or whose attempt was stopped, can then be told from
// the user's and from a live acceleration's, and removed. Thread-safe, and safe between
// processes: a sweep reads the table before the records, and a route is recorded before it
// is added, so no sweep ever removes a route that a live attempt is adding.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/iphelper.h"

namespace platform::route_claims {

// Records that attempt `attempt` of this process is adding `row` (destination, mask, next
// hop and interface as they will be added). False when it cannot be recorded: the route is
// then not to be added, as nothing could remove it after a crash.
bool Claim(const iphelper::ForwardRow& row, std::uint64_t attempt);

// Deletes from `ip`'s table every route marked as ours that no live attempt owns: a route
// recorded by a process that has ended, one recorded by this process for an attempt that
// `attemptLive` says is over, and one that no record names. Every other route stays. Drops
// the records of what is gone. Returns how many routes it deleted.
int RemoveUnowned(iphelper::IpHelper& ip, const std::function<bool(std::uint64_t attempt)>& attemptLive);

}  // namespace platform::route_claims
