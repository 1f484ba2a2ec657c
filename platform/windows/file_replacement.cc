/*
 * Collects a file's new content in a temporary beside it and swaps it in only on commit, so until
 * then the target keeps what it had; a failed write or any commit closes the handle, and later
 * calls return false.
 */
#include "file_io.h"
#include "platform/fs.h"

namespace platform::fs {

struct FileReplacement::State {
  std::string target;
  std::string temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
};

FileReplacement::FileReplacement(std::string_view path) : state_(std::make_unique<State>()) {
  state_->target = std::string(path);
  state_->file = windows_host::CreateBeside(state_->target, state_->temporary);
}

FileReplacement::~FileReplacement() {
  if (state_->file != INVALID_HANDLE_VALUE) ::CloseHandle(state_->file);
  if (!state_->temporary.empty()) ::DeleteFileA(state_->temporary.c_str());
}

bool FileReplacement::Ok() const { return state_->file != INVALID_HANDLE_VALUE; }

bool FileReplacement::Write(std::string_view bytes) {
  if (state_->file == INVALID_HANDLE_VALUE) return false;
  if (windows_host::WriteAll(state_->file, bytes)) return true;
  ::CloseHandle(state_->file);
  state_->file = INVALID_HANDLE_VALUE;
  return false;
}

// The system has no run bit: `executable` changes nothing here.
bool FileReplacement::Commit(std::int64_t modified, bool /*executable*/) {
  if (state_->file == INVALID_HANDLE_VALUE) return false;
  // Unix seconds become 100-nanosecond steps since 1601: 1 gives 116444736010000000.
  std::uint64_t ticks = static_cast<std::uint64_t>(modified * 10000000 + 116444736000000000LL);
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  bool ok = ::SetFileTime(state_->file, nullptr, &time, &time) != 0;
  // Closed even when the time could not be set, and before PutInPlace, which takes a closed file.
  ok = ::CloseHandle(state_->file) != 0 && ok;
  state_->file = INVALID_HANDLE_VALUE;
  if (!ok || !windows_host::PutInPlace(state_->temporary, state_->target)) return false;
  // An empty name leaves the destructor nothing to delete; after a failure it still removes the
  // temporary.
  state_->temporary.clear();
  return true;
}

}  // namespace platform::fs
