// The claims' record files on this host: "<runtime folder>\routes\PID-START.routes", the
// start time being the process's creation time (GetProcessTimes, 100 ns since 1601), which
// tells it from a later process with the same id. The rules are shared
// (portable/route_claims.cc).
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/places.h"
#include "route_records.h"
#include "win32.h"

namespace platform::route_claims_host {
namespace {

std::string Folder() { return places::RuntimeDirectory() + "\\routes"; }

std::string PathOf(const std::string& name) { return Folder() + "\\" + name; }

std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The creation time of an open process; 0 when the system does not say.
std::uint64_t CreationTime(HANDLE process) {
  FILETIME creation{}, exit{}, kernel{}, user{};
  return ::GetProcessTimes(process, &creation, &exit, &kernel, &user) ? Ticks(creation) : 0;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (open()) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool open() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

const std::string& OwnRecordName() {
  static const std::string* name =
      new std::string(route_claims::RecordName(::GetCurrentProcessId(), CreationTime(::GetCurrentProcess())));
  return *name;
}

std::vector<std::string> RecordNames() {
  std::vector<std::string> names;
  if (auto entries = fs::ListDirectory(Folder())) {
    for (const fs::DirectoryEntry& entry : *entries) names.push_back(entry.name);
  }
  return names;
}

bool ProcessRunning(std::uint32_t pid, std::uint64_t startTime) {
  Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
  if (!process.open()) {
    // No such process any more; any other refusal (another user's, a protected one) may be
    // the one that claimed.
    return ::GetLastError() != ERROR_INVALID_PARAMETER;
  }
  // An ended process stays while someone holds it open: its creation time still names it.
  return CreationTime(process.get()) == startTime && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

std::optional<std::string> ReadRecord(const std::string& name) {
  std::string text;
  if (!fs::ReadFile(PathOf(name), text)) return std::nullopt;
  return text;
}

bool AppendToOwnRecord(std::string_view line) {
  if (!fs::CreateDirectories(Folder())) return false;
  Handle file(::CreateFileA(PathOf(OwnRecordName()).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.open()) return false;
  // One write of the whole line, then through to the disk: the route is added after this,
  // and a crash then must still find its claim.
  DWORD written = 0;
  return ::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
         written == line.size() && ::FlushFileBuffers(file.get());
}

void RewriteRecord(const std::string& name, std::string_view text) {
  if (text.empty()) {
    fs::DeleteFile(PathOf(name));
  } else {
    fs::WriteFile(PathOf(name), text);
  }
}

}  // namespace platform::route_claims_host
