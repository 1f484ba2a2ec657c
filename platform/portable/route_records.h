// The claims' record files, as every host keeps them: one file per process in the runtime
// folder, "PID-START.routes" (the process's id and its start time as the host counts it), a
// line per claimed route: "ATTEMPT DESTINATION MASK NEXTHOP INTERFACE", the addresses as
// eight hexadecimal digits. The formats and the sweep's rules are shared
// (portable/route_claims.cc); each host's route_claims.cc keeps the files and knows its
// processes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/iphelper.h"

namespace platform::route_claims {

// A route as a claim names it: destination, mask, next hop, interface.
using RouteKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

inline RouteKey KeyOf(const iphelper::ForwardRow& row) {
  return {row.destination, row.mask, row.nextHop, row.interfaceIndex};
}

struct ClaimLine {
  std::uint64_t attempt = 0;
  RouteKey route;
  std::string text;  // the line as recorded, without its line break
};

std::string RecordName(std::uint32_t pid, std::uint64_t startTime);

// The process a record file's name names; nothing for any other name.
std::optional<std::pair<std::uint32_t, std::uint64_t>> ParseRecordName(std::string_view name);

// One claim's line, with its line break.
std::string ClaimText(const iphelper::ForwardRow& row, std::uint64_t attempt);

// The claims of a record file's text in their order; a line that does not read (one cut
// short by a crash) is left out.
std::vector<ClaimLine> ParseClaims(std::string_view text);

}  // namespace platform::route_claims

// What each host provides (<host>/route_claims.cc). Calls come one at a time within a
// process (the shared rules hold a lock around them).
namespace platform::route_claims_host {

// This process's record file's name.
const std::string& OwnRecordName();

// The names of the files in the records' folder (any order; none when there is no folder).
std::vector<std::string> RecordNames();

// True while the process with `pid` that started at `startTime` has not ended; true too
// when the host cannot tell (the process exists but may not be asked), so nothing of a
// process that may still run is taken.
bool ProcessRunning(std::uint32_t pid, std::uint64_t startTime);

std::optional<std::string> ReadRecord(const std::string& name);

// Appends `line` to this process's record file, making the folder when needed; the line is
// written whole, in one write, before this returns. False when it cannot be.
bool AppendToOwnRecord(std::string_view line);

// Replaces a record file's text in one step; an empty text removes the file.
void RewriteRecord(const std::string& name, std::string_view text);

}  // namespace platform::route_claims_host
