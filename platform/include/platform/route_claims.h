// Which of the engine's routes still belong to someone. Before the engine adds a route, the
// adding process records it with the attempt it serves (one record file per process in the
// runtime folder, named by the process's id and start time, so a reused id never stands in
// for it). Routes of an acceleration whose process crashed, or whose attempt was stopped, can
// then be told from the user's and from a live acceleration's, and removed. Where the host's
// table keeps iphelper::kOwnRouteProtocol as a mark (kOwnRouteProtocolMarks), a marked route
// that no record names is ours too; elsewhere the records alone say what is ours, and a route
// no record names is never touched. Thread-safe, and safe between processes: a route is
// recorded before it is added, so no sweep ever removes a route that a live attempt is adding;
// a claim is taken back only for a route its attempt did not add, so a route that was someone
// else's before the engine came never becomes ours by being claimed.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/iphelper.h"

namespace platform::route_claims {

// What Claim did: whether the claim is on disk, and whether some record (of any process, for
// any attempt) named the same route before it.
struct Claimed {
  bool recorded = false;
  bool namedBefore = false;
};

// Records that attempt `attempt` of this process is adding `row` (destination, mask, next
// hop and interface as they will be added); the record is on disk when this returns. Not
// recorded when it cannot be: the route is then not to be added, as nothing could remove it
// after a crash.
Claimed Claim(const iphelper::ForwardRow& row, std::uint64_t attempt);

// True when `existing`, the same route as a claimed one, found in the table when that one's
// add answered that it was there, was ours before the claim: where the mark tells ours, a
// route carrying it; elsewhere a route that a record named before (`claim.namedBefore`).
// Anything else was someone else's before the engine came, and stays theirs.
bool OursBefore(const iphelper::ForwardRow& existing, const Claimed& claim);

// Takes back one claim of attempt `attempt` of this process for `row`: the attempt did not
// add that route (its add failed, or the same route was someone else's), so no sweep is to
// remove it for the attempt. Other claims for the route, this process's or another's, stay.
void Withdraw(const iphelper::ForwardRow& row, std::uint64_t attempt);

// Deletes from `ip`'s table every route of ours that no live attempt owns: a route recorded
// by a process that has ended, one recorded by this process for an attempt that
// `attemptLive` says is over, and (where the mark tells ours) a marked one that no record
// names. A route that a live attempt's record names stays, whoever else named it. Drops the
// records of what is gone. Returns how many routes it deleted.
int RemoveUnowned(iphelper::IpHelper& ip, const std::function<bool(std::uint64_t attempt)>& attemptLive);

// True when `row`, as read from the table, is one of the engine's routes: where the mark
// tells ours, a route carrying it; elsewhere a route that a record names (destination, mask,
// next hop and interface).
bool Ours(const iphelper::ForwardRow& row);

}  // namespace platform::route_claims
