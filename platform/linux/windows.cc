// One record file per window in "<runtime>/windows-<uid>": named "<pid>-<handle id>", holding
// a header line "<pid> <handle id> <process start time>" and then the title's bytes. The
// start time (from /proc) tells a live owner from a later process that reused its PID.
#include "platform/windows.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>

#include "file_io.h"
#include "host_path.h"
#include "platform/places.h"
#include "window_record.h"

namespace platform::windows {
namespace {

std::string RecordFolder() {
  return linux_host::HostPath(places::RuntimeDirectory()) + "/windows-" + std::to_string(::getuid());
}

std::string RecordPath(long pid, std::uint64_t handleId) {
  return RecordFolder() + "/" + std::to_string(pid) + "-" + std::to_string(handleId);
}

// The start time of a running (not zombie) process, in clock ticks since boot; nothing when
// the process is gone.
std::optional<unsigned long long> StartTimeOf(long pid) {
  const std::optional<std::string> stat = linux_host::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  // The command name may hold blanks and parentheses: the fields start after the last ')'.
  const std::size_t close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  char state = 0;
  unsigned long long start = 0;
  // After the name: state, then fields 4..21, then the start time (field 22).
  if (std::sscanf(stat->c_str() + close + 1,
                  " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu", &state,
                  &start) != 2) {
    return std::nullopt;
  }
  if (state == 'Z' || state == 'X') return std::nullopt;
  return start;
}

bool MakeFolder() {
  std::error_code error;
  std::filesystem::create_directories(linux_host::HostPath(places::RuntimeDirectory()), error);
  if (error) return false;
  const std::string folder = RecordFolder();
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

bool WriteRecord(std::uint64_t handleId, std::string_view ansiTitle) {
  if (ansiTitle.size() > kMaxTitleBytes || !MakeFolder()) return false;
  const long pid = ::getpid();
  const std::optional<unsigned long long> start = StartTimeOf(pid);
  if (!start) return false;
  return linux_host::ReplaceFile(RecordPath(pid, handleId), FormatWindowRecord(pid, handleId, *start, ansiTitle), 0600);
}

}  // namespace

bool RegisterWindow(std::uint64_t handleId, std::string_view ansiTitle) { return WriteRecord(handleId, ansiTitle); }

bool RetitleWindow(std::uint64_t handleId, std::string_view ansiTitle) {
  if (::access(RecordPath(::getpid(), handleId).c_str(), F_OK) != 0) return false;
  return WriteRecord(handleId, ansiTitle);
}

void UnregisterWindow(std::uint64_t handleId) { ::unlink(RecordPath(::getpid(), handleId).c_str()); }

std::optional<WindowOwner> FindWindowByTitle(std::string_view ansiTitle) {
  const std::string folder = RecordFolder();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<WindowOwner> found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Only "<pid>-<id>" names; the temporary files of a write in progress carry a suffix.
    if (name.empty() || name.find_first_not_of("0123456789-") != std::string::npos) continue;
    const std::string path = folder + "/" + name;
    // Only small regular files: a reader must never block on a pipe or read a huge file.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > kMaxWindowRecordBytes) {
      continue;
    }
    const std::optional<std::string> text = linux_host::ReadWholeFile(path);
    if (!text) continue;
    const std::optional<WindowRecord> record = ParseWindowRecord(*text);
    if (!record || RecordPath(record->pid, record->handleId) != path) continue;
    if (StartTimeOf(record->pid) != record->start) {
      ::unlink(path.c_str());
      continue;
    }
    if (!found && record->title == ansiTitle) found = WindowOwner{record->pid, record->handleId};
  }
  ::closedir(dir);
  return found;
}

}  // namespace platform::windows
