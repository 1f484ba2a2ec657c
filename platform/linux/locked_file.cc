#include "locked_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::linux_host {
namespace {

constexpr mode_t kNewFileMode = 0600;

// Holds an exclusive advisory lock on a folder. Each lock opens the folder anew, so two
// threads of one process exclude each other as two processes do.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// Writes `text` to a new file beside `path` and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
  std::string temporary = path + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text);
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

RewriteResult RewriteFile(const std::string& path, const std::function<bool(std::string& text)>& edit) {
  std::string folder = path.substr(0, path.rfind('/') + 1);
  FolderLock lock(folder.empty() ? std::string(".") : folder);
  if (!lock.Held()) return RewriteResult::kFailed;

  mode_t mode = kNewFileMode;
  std::string text;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if ((st.st_mode & S_IWUSR) == 0) return RewriteResult::kReadOnly;
    mode = st.st_mode & 07777;
    auto current = ReadWholeFile(path);
    if (!current) return RewriteResult::kFailed;  // rewriting what could not be read would lose it
    text = std::move(*current);
  } else if (errno != ENOENT) {
    return RewriteResult::kFailed;
  }
  if (!edit(text)) return RewriteResult::kUnchanged;
  return ReplaceFile(path, text, mode) ? RewriteResult::kWritten : RewriteResult::kFailed;
}

}  // namespace platform::linux_host
