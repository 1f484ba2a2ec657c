#include "platform/route_claims.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "file_io.h"
#include "host_path.h"
#include "platform/places.h"
#include "ras/process_identity.h"
#include "ras/ras_places.h"

namespace platform::route_claims {
namespace {

using iphelper::ForwardRow;
using Key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

constexpr std::string_view kSuffix = ".routes";
constexpr mode_t kRecordMode = 0644;

Key KeyOf(const ForwardRow& row) { return {row.destination, row.mask, row.nextHop, row.interfaceIndex}; }

std::string Folder() { return linux_host::HostPath(places::RuntimeDirectory()) + "/routes"; }

// "PID-START.routes": the process that recorded the routes, its start time telling it apart
// from a later process with the same PID.
std::string FileName(int pid, std::uint64_t startTime) {
  return std::to_string(pid) + "-" + std::to_string(startTime) + std::string(kSuffix);
}

bool ParseFileName(const std::string& name, int& pid, std::uint64_t& startTime) {
  if (!name.ends_with(kSuffix)) return false;
  unsigned long long start = 0;
  int consumed = 0;
  if (std::sscanf(name.c_str(), "%d-%llu%n", &pid, &start, &consumed) != 2 || pid <= 0 ||
      name.size() != static_cast<std::size_t>(consumed) + kSuffix.size()) {
    return false;
  }
  startTime = start;
  return true;
}

const std::string& OwnFileName() {
  static const std::string* name =
      new std::string(FileName(::getpid(), ras_host::ProcessStartTime(::getpid()).value_or(0)));
  return *name;
}

// Orders this process's appends and rewrites of its record file. Never destroyed, so a
// thread still at work while the process exits never meets it gone.
std::mutex& OwnFileMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

std::string Line(const ForwardRow& row, std::uint64_t attempt) {
  char line[96];
  std::snprintf(line, sizeof line, "%" PRIu64 " %08" PRIx32 " %08" PRIx32 " %08" PRIx32 " %" PRIu32 "\n", attempt,
                row.destination, row.mask, row.nextHop, row.interfaceIndex);
  return line;
}

bool ParseLine(const std::string& line, std::uint64_t& attempt, Key& key) {
  std::uint32_t destination, mask, nextHop, interfaceIndex;
  if (std::sscanf(line.c_str(), "%" SCNu64 " %" SCNx32 " %" SCNx32 " %" SCNx32 " %" SCNu32, &attempt, &destination,
                  &mask, &nextHop, &interfaceIndex) != 5) {
    return false;
  }
  key = {destination, mask, nextHop, interfaceIndex};
  return true;
}

std::vector<std::string> RecordFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* item = ::readdir(dir)) {
      std::string name = item->d_name;
      if (name.ends_with(kSuffix)) names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

}  // namespace

bool Claim(const ForwardRow& row, std::uint64_t attempt) {
  std::lock_guard lock(OwnFileMutex());
  const std::string folder = Folder();
  if (!ras_host::CreateFolders(folder)) return false;
  int fd = ::open((folder + "/" + OwnFileName()).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kRecordMode);
  if (fd < 0) return false;
  // One short write on a file opened for appending: another process's sweep reads the line
  // whole or not at all.
  bool written = linux_host::WriteAll(fd, Line(row, attempt));
  ::close(fd);
  return written;
}

int RemoveUnowned(iphelper::IpHelper& ip, const std::function<bool(std::uint64_t)>& attemptLive) {
  // The table first: every route in it was recorded before it was added, so the records
  // read after it name every live route it holds.
  std::vector<ForwardRow> rows;
  if (ip.GetForwardTable(rows) != iphelper::kSuccess) return 0;

  std::lock_guard lock(OwnFileMutex());
  const std::string folder = Folder();
  std::set<Key> owned;
  std::vector<std::string> ended;
  std::string ownKept;
  bool ownChanged = false;
  for (const std::string& name : RecordFiles(folder)) {
    int pid = 0;
    std::uint64_t startTime = 0;
    if (!ParseFileName(name, pid, startTime)) continue;
    const std::string path = folder + "/" + name;
    const bool own = name == OwnFileName();
    if (!own && !ras_host::IsRunning(pid, startTime)) {
      ended.push_back(path);
      continue;
    }
    auto text = linux_host::ReadWholeFile(path);
    if (!text) continue;
    std::size_t start = 0;
    for (std::size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = text->substr(start, end - start);
      std::uint64_t attempt = 0;
      Key key;
      if (!ParseLine(line, attempt, key)) continue;
      if (own && attemptLive && !attemptLive(attempt)) {
        ownChanged = true;
        continue;
      }
      owned.insert(key);
      if (own) ownKept += line + "\n";
    }
  }

  int deleted = 0;
  for (const ForwardRow& row : rows) {
    if (row.protocol != iphelper::kOwnRouteProtocol || owned.count(KeyOf(row)) != 0) continue;
    if (ip.DeleteForwardEntry(row) == iphelper::kSuccess) ++deleted;
  }
  for (const std::string& path : ended) ::unlink(path.c_str());
  if (ownChanged) {
    const std::string ownPath = folder + "/" + OwnFileName();
    if (ownKept.empty()) {
      ::unlink(ownPath.c_str());
    } else {
      linux_host::ReplaceFile(ownPath, ownKept, kRecordMode);
    }
  }
  return deleted;
}

}  // namespace platform::route_claims
