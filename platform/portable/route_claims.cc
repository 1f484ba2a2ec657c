// The claims' rules, on every host: what a record says, which routes a sweep takes and which
// records it keeps. The hosts differ in one thing, whether the table's protocol number marks
// our routes (iphelper::kOwnRouteProtocolMarks), and in where the files lie
// (<host>/route_claims.cc).
#include "platform/route_claims.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "route_records.h"

namespace platform::route_claims {
namespace {

using iphelper::ForwardRow;
namespace host = route_claims_host;

constexpr std::string_view kSuffix = ".routes";

// Orders this process's appends and rewrites of its record file. Never destroyed, so a
// thread still at work while the process exits never meets it gone.
std::mutex& OwnFileMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

// A record file as a sweep found it.
struct Record {
  std::string name;
  bool own = false;
  bool ended = false;
  std::vector<ClaimLine> claims;
};

// The claims that still hold (a live process's, this process's for a live attempt) and
// those that no longer do (an ended process's, an attempt's that is over).
struct Claims {
  std::set<RouteKey> held;
  std::set<RouteKey> released;
};

bool Holds(const Record& record, const ClaimLine& claim, const std::function<bool(std::uint64_t)>& attemptLive) {
  if (record.ended) return false;
  return !record.own || !attemptLive || attemptLive(claim.attempt);
}

Claims Sort(const std::vector<Record>& records, const std::function<bool(std::uint64_t)>& attemptLive) {
  Claims claims;
  for (const Record& record : records) {
    for (const ClaimLine& claim : record.claims) {
      (Holds(record, claim, attemptLive) ? claims.held : claims.released).insert(claim.route);
    }
  }
  return claims;
}

// Rewrites a record without the claims `keep` refuses; a record that keeps them all stays as
// it is.
template <typename Keep>
void KeepOnly(const Record& record, Keep keep) {
  std::string kept;
  bool dropped = false;
  for (const ClaimLine& claim : record.claims) {
    if (keep(claim)) {
      kept += claim.text + "\n";
    } else {
      dropped = true;
    }
  }
  if (dropped) host::RewriteRecord(record.name, kept);
}

// Every record file there is. Where the mark tells ours, an ended process's file need not be
// read: its routes go as unclaimed ones.
std::vector<Record> ReadRecords(bool readEnded) {
  std::vector<Record> records;
  for (const std::string& name : host::RecordNames()) {
    auto process = ParseRecordName(name);
    if (!process) continue;
    Record record{name, name == host::OwnRecordName(), false, {}};
    record.ended = !record.own && !host::ProcessRunning(process->first, process->second);
    if (!record.ended || readEnded) {
      auto text = host::ReadRecord(name);
      if (!text && !record.ended) continue;
      if (text) record.claims = ParseClaims(*text);
    }
    records.push_back(std::move(record));
  }
  return records;
}

// Where the mark tells ours: every marked route no live claim names goes; an ended
// process's record goes whole, and this process's keeps its live attempts' claims. The table
// is read before the records: every route in it was recorded before it was added, so the
// records read after it name every live route it holds.
int SweepMarked(iphelper::IpHelper& ip, const std::function<bool(std::uint64_t)>& attemptLive) {
  std::vector<ForwardRow> rows;
  if (ip.GetForwardTable(rows) != iphelper::kSuccess) return 0;
  std::lock_guard lock(OwnFileMutex());
  const std::vector<Record> records = ReadRecords(false);
  const Claims claims = Sort(records, attemptLive);
  int deleted = 0;
  for (const ForwardRow& row : rows) {
    if (row.protocol != iphelper::kOwnRouteProtocol || claims.held.count(KeyOf(row)) != 0) continue;
    if (ip.DeleteForwardEntry(row) == iphelper::kSuccess) ++deleted;
  }
  for (const Record& record : records) {
    if (record.ended) {
      host::RewriteRecord(record.name, "");
    } else if (record.own) {
      KeepOnly(record, [&](const ClaimLine& claim) { return Holds(record, claim, attemptLive); });
    }
  }
  return deleted;
}

// Where only the records tell ours: a route goes only when a released claim names it and no
// live one does. A released claim is dropped once its route is gone from the table or is a
// live claim's; it stays only where its delete failed, to be tried again at the next sweep.
// The records are read before the table: a process found ended adds nothing more, so a
// route it added before it ended is in the table read after.
int SweepClaimed(iphelper::IpHelper& ip, const std::function<bool(std::uint64_t)>& attemptLive) {
  std::lock_guard lock(OwnFileMutex());
  const std::vector<Record> records = ReadRecords(true);
  const Claims claims = Sort(records, attemptLive);
  std::vector<ForwardRow> rows;
  if (ip.GetForwardTable(rows) != iphelper::kSuccess) return 0;
  std::set<RouteKey> undeleted;
  int deleted = 0;
  for (const ForwardRow& row : rows) {
    const RouteKey key = KeyOf(row);
    if (claims.released.count(key) == 0 || claims.held.count(key) != 0) continue;
    if (ip.DeleteForwardEntry(row) == iphelper::kSuccess) {
      ++deleted;
    } else {
      undeleted.insert(key);
    }
  }
  for (const Record& record : records) {
    if (!record.own && !record.ended) continue;
    KeepOnly(record, [&](const ClaimLine& claim) {
      return Holds(record, claim, attemptLive) || undeleted.count(claim.route) != 0;
    });
  }
  return deleted;
}

}  // namespace

std::string RecordName(std::uint32_t pid, std::uint64_t startTime) {
  return std::to_string(pid) + "-" + std::to_string(startTime) + std::string(kSuffix);
}

std::optional<std::pair<std::uint32_t, std::uint64_t>> ParseRecordName(std::string_view name) {
  if (!name.ends_with(kSuffix)) return std::nullopt;
  name.remove_suffix(kSuffix.size());
  const std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::uint32_t pid = 0;
  std::uint64_t startTime = 0;
  if (!ReadNumber(name.substr(0, dash), pid) || pid == 0 || !ReadNumber(name.substr(dash + 1), startTime)) {
    return std::nullopt;
  }
  return std::pair{pid, startTime};
}

std::string ClaimText(const ForwardRow& row, std::uint64_t attempt) {
  char line[96];
  std::snprintf(line, sizeof line, "%" PRIu64 " %08" PRIx32 " %08" PRIx32 " %08" PRIx32 " %" PRIu32 "\n", attempt,
                row.destination, row.mask, row.nextHop, row.interfaceIndex);
  return line;
}

std::vector<ClaimLine> ParseClaims(std::string_view text) {
  std::vector<ClaimLine> claims;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    ClaimLine claim;
    claim.text = std::string(text.substr(start, end - start));
    std::uint32_t destination, mask, nextHop, interfaceIndex;
    if (std::sscanf(claim.text.c_str(), "%" SCNu64 " %" SCNx32 " %" SCNx32 " %" SCNx32 " %" SCNu32, &claim.attempt,
                    &destination, &mask, &nextHop, &interfaceIndex) != 5) {
      continue;
    }
    claim.route = {destination, mask, nextHop, interfaceIndex};
    claims.push_back(std::move(claim));
  }
  return claims;
}

bool Claim(const ForwardRow& row, std::uint64_t attempt) {
  std::lock_guard lock(OwnFileMutex());
  return host::AppendToOwnRecord(ClaimText(row, attempt));
}

int RemoveUnowned(iphelper::IpHelper& ip, const std::function<bool(std::uint64_t)>& attemptLive) {
  return iphelper::kOwnRouteProtocolMarks ? SweepMarked(ip, attemptLive) : SweepClaimed(ip, attemptLive);
}

bool Ours(const ForwardRow& row) {
  if (iphelper::kOwnRouteProtocolMarks) return row.protocol == iphelper::kOwnRouteProtocol;
  std::lock_guard lock(OwnFileMutex());
  const RouteKey key = KeyOf(row);
  for (const Record& record : ReadRecords(true)) {
    for (const ClaimLine& claim : record.claims) {
      if (claim.route == key) return true;
    }
  }
  return false;
}

}  // namespace platform::route_claims
