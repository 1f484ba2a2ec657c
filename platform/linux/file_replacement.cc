/*
 * Builds a file's new content under a temporary name and puts it in place only on Commit. The
 * constructor opens the temporary, Write may be called repeatedly, and Commit sets mode and time,
 * closes and renames. Without a successful Commit the destructor removes the temporary and the
 * target stays as it was.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_io.h"
#include "host_path.h"
#include "platform/fs.h"

namespace platform::fs {

struct FileReplacement::State {
  std::string target;
  std::string temporary;
  int fd = -1;
};

FileReplacement::FileReplacement(std::string_view path) : state_(std::make_unique<State>()) {
  state_->target = linux_host::HostPath(path);
  // Beside the target, so that putting it in place is one rename on the same file system.
  std::string folder = linux_host::FolderOf(state_->target);
  state_->temporary = folder + "/.kestro-new-XXXXXX";
  state_->fd = ::mkostemp(state_->temporary.data(), O_CLOEXEC);
  // With no file created, the name is cleared so that the destructor unlinks nothing.
  if (state_->fd < 0) state_->temporary.clear();
}

FileReplacement::~FileReplacement() {
  if (state_->fd >= 0) ::close(state_->fd);
  if (!state_->temporary.empty()) ::unlink(state_->temporary.c_str());
}

bool FileReplacement::Ok() const { return state_->fd >= 0; }

bool FileReplacement::Write(std::string_view bytes) {
  if (state_->fd < 0) return false;
  if (linux_host::WriteAll(state_->fd, bytes)) return true;
  ::close(state_->fd);
  // Ends the replacement: later Write and Commit calls fail, while the destructor still removes
  // the temporary.
  state_->fd = -1;
  return false;
}

bool FileReplacement::Commit(std::int64_t modified, bool executable) {
  if (state_->fd < 0) return false;
  struct stat existing {};
  // lstat looks at the target itself, so a link to a folder is not refused; rename replaces the
  // link.
  if (::lstat(state_->target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return false;
  timespec times[2] = {{static_cast<time_t>(modified), 0}, {static_cast<time_t>(modified), 0}};
  bool ok = ::fchmod(state_->fd, executable ? 0755 : 0644) == 0 && ::futimens(state_->fd, times) == 0;
  ok = ::close(state_->fd) == 0 && ok;
  state_->fd = -1;
  if (!ok || ::rename(state_->temporary.c_str(), state_->target.c_str()) != 0) return false;
  // The temporary name is gone after the rename; clearing it tells the destructor that nothing is
  // left to remove.
  state_->temporary.clear();
  return true;
}

}  // namespace platform::fs
