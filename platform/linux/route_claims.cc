// The claims' record files on this host: "<runtime folder>/routes/PID-START.routes", the
// start time being the process's in clock ticks since boot (/proc). The rules are shared
// (portable/route_claims.cc).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_io.h"
#include "host_path.h"
#include "platform/places.h"
#include "ras/process_identity.h"
#include "ras/ras_places.h"
#include "route_records.h"

namespace platform::route_claims_host {
namespace {

constexpr mode_t kRecordMode = 0644;

std::string Folder() { return linux_host::HostPath(places::RuntimeDirectory()) + "/routes"; }

}  // namespace

const std::string& OwnRecordName() {
  static const std::string* name = new std::string(route_claims::RecordName(
      static_cast<std::uint32_t>(::getpid()), ras_host::ProcessStartTime(::getpid()).value_or(0)));
  return *name;
}

std::vector<std::string> RecordNames() {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(Folder().c_str())) {
    while (const dirent* item = ::readdir(dir)) names.emplace_back(item->d_name);
    ::closedir(dir);
  }
  return names;
}

bool ProcessRunning(std::uint32_t pid, std::uint64_t startTime) {
  return ras_host::IsRunning(static_cast<int>(pid), startTime);
}

std::optional<std::string> ReadRecord(const std::string& name) {
  return linux_host::ReadWholeFile(Folder() + "/" + name);
}

bool AppendToOwnRecord(std::string_view line) {
  const std::string folder = Folder();
  if (!ras_host::CreateFolders(folder)) return false;
  int fd = ::open((folder + "/" + OwnRecordName()).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kRecordMode);
  if (fd < 0) return false;
  // One short write on a file opened for appending: another process's sweep reads the line
  // whole or not at all.
  bool written = linux_host::WriteAll(fd, line);
  ::close(fd);
  return written;
}

void RewriteRecord(const std::string& name, std::string_view text) {
  const std::string path = Folder() + "/" + name;
  if (text.empty()) {
    ::unlink(path.c_str());
  } else {
    linux_host::ReplaceFile(path, text, kRecordMode);
  }
}

}  // namespace platform::route_claims_host
