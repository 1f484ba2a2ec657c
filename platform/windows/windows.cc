// One record file per window in "<runtime>\windows": named "<pid>-<handle id>", holding a
// header line "<pid> <handle id> <process creation time>" and then the title's bytes. The
// creation time tells a live owner from a later process that reused its PID.
#include "platform/windows.h"

#include <string>

#include "platform/fs.h"
#include "platform/places.h"
#include "window_record.h"
#include "win32.h"

namespace platform::windows {
namespace {

std::string RecordFolder() { return places::RuntimeDirectory() + "\\windows"; }

std::string RecordName(long pid, std::uint64_t handleId) {
  return std::to_string(pid) + "-" + std::to_string(handleId);
}

std::string RecordPath(long pid, std::uint64_t handleId) { return RecordFolder() + "\\" + RecordName(pid, handleId); }

// The creation time of a running process (100 ns since 1601); nothing when it has ended.
std::optional<unsigned long long> StartTimeOf(long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return std::nullopt;
  FILETIME created{}, exited{}, kernel{}, user{};
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE &&
                       GetProcessTimes(process, &created, &exited, &kernel, &user);
  CloseHandle(process);
  if (!running) return std::nullopt;
  return static_cast<unsigned long long>(created.dwHighDateTime) << 32 | created.dwLowDateTime;
}

bool WriteRecord(std::uint64_t handleId, std::string_view ansiTitle) {
  if (ansiTitle.size() > kMaxTitleBytes || !fs::CreateDirectories(RecordFolder())) return false;
  const long pid = static_cast<long>(GetCurrentProcessId());
  const std::optional<unsigned long long> start = StartTimeOf(pid);
  if (!start) return false;
  return fs::WriteFile(RecordPath(pid, handleId), FormatWindowRecord(pid, handleId, *start, ansiTitle));
}

}  // namespace

bool RegisterWindow(std::uint64_t handleId, std::string_view ansiTitle) { return WriteRecord(handleId, ansiTitle); }

bool RetitleWindow(std::uint64_t handleId, std::string_view ansiTitle) {
  if (!fs::Exists(RecordPath(static_cast<long>(GetCurrentProcessId()), handleId))) return false;
  return WriteRecord(handleId, ansiTitle);
}

void UnregisterWindow(std::uint64_t handleId) {
  fs::DeleteFile(RecordPath(static_cast<long>(GetCurrentProcessId()), handleId));
}

std::optional<WindowOwner> FindWindowByTitle(std::string_view ansiTitle) {
  const std::string folder = RecordFolder();
  const std::optional<std::vector<fs::DirectoryEntry>> entries = fs::ListDirectory(folder);
  if (!entries) return std::nullopt;
  std::optional<WindowOwner> found;
  for (const fs::DirectoryEntry& entry : *entries) {
    // Only "<pid>-<id>" names; the temporary files of a write in progress carry a suffix.
    if (entry.name.empty() || entry.name.find_first_not_of("0123456789-") != std::string::npos) continue;
    const std::string path = folder + "\\" + entry.name;
    // Only small plain files: a reader never reads a huge one.
    const std::optional<fs::FileStatus> status = fs::StatusOf(path);
    if (!status || !status->regular || status->size > kMaxWindowRecordBytes) continue;
    std::string text;
    if (!fs::ReadFile(path, text)) continue;
    const std::optional<WindowRecord> record = ParseWindowRecord(text);
    if (!record || RecordName(record->pid, record->handleId) != entry.name) continue;
    if (StartTimeOf(record->pid) != record->start) {
      fs::DeleteFile(path);
      continue;
    }
    if (!found && record->title == ansiTitle) found = WindowOwner{record->pid, record->handleId};
  }
  return found;
}

}  // namespace platform::windows
