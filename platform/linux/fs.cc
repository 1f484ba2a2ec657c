#include "platform/fs.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_io.h"
#include "host_path.h"
#include "platform/places.h"

namespace platform::fs {
namespace {

using linux_host::HostPath;

constexpr size_t kMaxInstallDirectory = 1023;

// The override wins when set. Otherwise the folder comes from the module that holds this very
// function, so code in a shared library gets the library's folder, not the program's. An empty
// string means unknown or longer than kMaxInstallDirectory.
std::string ComputeInstallDirectory() {
  if (std::string own = places::InstallDirectoryOverride(); !own.empty()) {
    if (own.back() != '/') own += '/';
    return own.size() > kMaxInstallDirectory ? std::string() : own;
  }
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&ComputeInstallDirectory), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  char* real = ::realpath(info.dli_fname, nullptr);
  if (real == nullptr) return {};
  std::string path(real);
  ::free(real);
  // The slash is kept, as with the override: "/opt/x/lib.so" gives "/opt/x/".
  std::string directory = linux_host::AnsiPath(path.substr(0, path.rfind('/') + 1));
  if (directory.size() > kMaxInstallDirectory) return {};
  return directory;
}

// Opens for writing the regular file at `host` (created when missing), never what a link
// planted there names: the engine writes its log as root into a folder that may be the
// user's, and a link would have it write wherever the link points. A hard link (a file
// with a second name), a FIFO (whose open or write would block) or a device is refused
// too. -1 with errno set (ELOOP for a link) when refused or when it cannot be opened.
int OpenOwnFile(const std::string& host, int flags) {
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

}  // namespace

char Separator() { return '/'; }

bool Exists(std::string_view path) {
  struct stat st {};
  return ::stat(HostPath(path).c_str(), &st) == 0;
}

bool IsDirectory(std::string_view path) {
  struct stat st {};
  return ::stat(HostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(std::string_view path) { return ::mkdir(HostPath(path).c_str(), 0755) == 0; }

bool DeleteFile(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st {};
  // lstat makes this act on a link itself, so a dangling link can be deleted too.
  if (::lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  // unlink asks for write permission on the folder, not the file, so a read-only file has to be
  // refused here. A link's own mode bits say nothing about that.
  if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return false;
  return ::unlink(host.c_str()) == 0;
}

bool WriteFile(std::string_view path, std::string_view bytes) {
  return linux_host::ReplaceFile(HostPath(path), bytes, 0644);
}

bool ReadFile(std::string_view path, std::string& content) {
  auto text = linux_host::ReadWholeFile(HostPath(path));
  if (!text) return false;
  // Reached only after a full read; on failure the caller's `content` stays untouched.
  content = std::move(*text);
  return true;
}

bool TruncateFile(std::string_view path) {
  int fd = OpenOwnFile(HostPath(path), 0);
  if (fd < 0) return false;
  // Cut only once the file is known to be the one at its path.
  bool ok = ::ftruncate(fd, 0) == 0;
  return ::close(fd) == 0 && ok;
}

bool AppendToFile(std::string_view path, std::string_view bytes) {
  int fd = OpenOwnFile(HostPath(path), O_APPEND);
  if (fd < 0) return false;
  bool ok = linux_host::WriteAll(fd, bytes);
  return ::close(fd) == 0 && ok;
}

const std::string& InstallDirectory() {
  // Computed once, so a later change of the override has no effect.
  static const std::string directory = ComputeInstallDirectory();
  return directory;
}

}  // namespace platform::fs
