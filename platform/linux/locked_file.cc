#include "locked_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "file_io.h"

namespace platform::linux_host {
namespace {

constexpr mode_t kNewFileMode = 0600;

}  // namespace

RewriteResult RewriteFile(const std::string& path, const std::function<bool(std::string& text)>& edit) {
  FolderLock lock(FolderOf(path));
  if (!lock.Held()) return RewriteResult::kFailed;

  mode_t mode = kNewFileMode;
  std::string text;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    // A FIFO would block the reader, and a rename over a folder fails: only files are kept.
    if (!S_ISREG(st.st_mode)) return RewriteResult::kFailed;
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
