#include "platform/profile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "host_path.h"
#include "ini_document.h"

namespace platform::profile {
namespace {

using linux_host::HostPath;
using linux_host::IniDocument;

// A file that holds account data: readable by its owner only.
constexpr mode_t kNewFileMode = 0600;

std::optional<std::string> ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

// The number at the start of a value: blanks, then digits; a negative number reads as 0,
// as the system's routine answers for it.
int LeadingNumber(std::string_view value) {
  size_t i = value.find_first_not_of(" \t");
  if (i == std::string_view::npos || value[i] == '-') return 0;
  if (value[i] == '+') ++i;
  long long number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    number = number * 10 + (value[i] - '0');
    if (number > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int>(number);
}

std::optional<std::string> Lookup(std::string_view file, std::string_view section,
                                  std::string_view key) {
  auto text = ReadWholeFile(HostPath(file));
  if (!text) return std::nullopt;
  return IniDocument(*text).Find(section, key);
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Holds an exclusive advisory lock on the file's folder. The folder, not the file, is
// locked because every write replaces the file with a new one: a lock on the old file
// would not exclude a writer that opened the new one.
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

// Writes `text` to a new file beside `path` and renames it over `path`, keeping the old
// file's permissions.
bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode) {
  std::string temporary = path + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text);
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

std::string ReadString(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view fallback) {
  if (auto value = Lookup(file, section, key)) return *value;
  size_t end = fallback.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : fallback.substr(0, end + 1));
}

int ReadInt(std::string_view file, std::string_view section, std::string_view key, int fallback) {
  auto value = Lookup(file, section, key);
  if (!value) return fallback;
  return LeadingNumber(*value);
}

bool WriteString(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view value) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  std::string path = HostPath(file);
  std::string folder = path.substr(0, path.rfind('/') + 1);
  FolderLock lock(folder.empty() ? std::string(".") : folder);
  if (!lock.Held()) return false;

  mode_t mode = kNewFileMode;
  std::string text;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if ((st.st_mode & S_IWUSR) == 0) return false;  // a read-only file stays untouched
    mode = st.st_mode & 07777;
    auto current = ReadWholeFile(path);
    if (!current) return false;  // rewriting what could not be read would lose it
    text = std::move(*current);
  }
  IniDocument document(text);
  document.Set(section, key, value);
  return ReplaceFile(path, document.Text(), mode);
}

}  // namespace platform::profile
