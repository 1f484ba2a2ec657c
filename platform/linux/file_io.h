// The layer's file primitives: whole writes and reads, whole-file replacement through a
// rename, and the folder lock that serialises writers in every thread and process.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_host {

// Writes every byte, going on after a write cut short by a signal. False on failure.
bool WriteAll(int fd, std::string_view bytes);

// The whole file at the host path; nothing when it cannot be read (errno tells why) or is
// no regular file (EINVAL), such as a FIFO or a folder.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Everything `fd` delivers until its end (a dialer's request on its standard input). Nothing
// when reading fails or more than `limit` bytes arrive.
std::optional<std::string> ReadToEnd(int fd, std::size_t limit);

// Writes `text` to a new file beside `path` with `mode` and renames it over `path`, so a
// reader sees the old file or the new one, never half. False (and no trace) on failure.
bool ReplaceFile(const std::string& path, std::string_view text, mode_t mode);

// The folder part of a host path ("." when there is none).
std::string FolderOf(const std::string& path);

// Holds an exclusive advisory lock on a folder. Each lock opens the folder anew, so two
// threads of one process exclude each other as two processes do. The folder, not a file,
// is locked because replacing a file makes a new one that a lock on the old would not cover.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace platform::linux_host
