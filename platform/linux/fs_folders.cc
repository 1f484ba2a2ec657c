// Folders, their listings and the system's file attributes.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "host_path.h"
#include "platform/fs.h"

namespace platform::fs {
namespace {

using linux_host::HostPath;

// Where the hidden attribute lives: the name and text form file servers use for the
// system's attributes ("0x2" for hidden).
constexpr const char* kAttributeName = "user.DOSATTRIB";

// A missing attribute, a file system without such attributes and a value too long for the buffer
// all count as not hidden.
bool HiddenMark(const std::string& host) {
  // Zero-filled, with one byte held back from getxattr, so the text is terminated for strtoul.
  char text[32] = {};
  ssize_t size = ::getxattr(host.c_str(), kAttributeName, text, sizeof text - 1);
  if (size <= 0) return false;
  // Base 16 accepts the "0x" prefix. Only the hidden bit is tested, so a value with further bits
  // set still counts.
  return (std::strtoul(text, nullptr, 16) & kAttributeHidden) != 0;
}

// Follows links, so a link reports its target's attributes and a dangling one gives
// kInvalidAttributes.
std::uint32_t AttributesOf(const std::string& host) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return kInvalidAttributes;
  std::uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kAttributeDirectory;
  if ((st.st_mode & S_IWUSR) == 0) attributes |= kAttributeReadOnly;
  if (HiddenMark(host)) attributes |= kAttributeHidden;
  // kAttributeNormal stands only for the absence of the other attributes and is not combined with
  // them here.
  return attributes == 0 ? kAttributeNormal : attributes;
}

}  // namespace

// Creates each missing parent from the top down: "/a/b/c" makes "/a", "/a/b" and then the folder
// itself. Folders made before a failure are left in place.
bool CreateDirectories(std::string_view path) {
  std::string host = HostPath(path);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  // The search starts at index 1 so that the leading slash does not yield an empty prefix.
  for (std::size_t slash = host.find('/', 1); slash != std::string::npos; slash = host.find('/', slash + 1)) {
    std::string prefix = host.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  if (::mkdir(host.c_str(), 0755) != 0 && errno != EEXIST) return false;
  // EEXIST also comes up when a plain file has the name, so the result is checked to be a folder.
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveDirectory(std::string_view path) {
  std::string host = HostPath(path);
  struct stat st {};
  // rmdir does not look at the folder's own write bit, so the read-only state is enforced here. A
  // link to a folder is refused because lstat sees the link.
  if (::lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) return false;
  return ::rmdir(host.c_str()) == 0;
}

std::uint32_t GetAttributes(std::string_view path) { return AttributesOf(HostPath(path)); }

std::optional<FileStatus> StatusOf(std::string_view path) {
  struct stat st {};
  if (::stat(HostPath(path).c_str(), &st) != 0) return std::nullopt;
  FileStatus status;
  status.directory = S_ISDIR(st.st_mode);
  status.regular = S_ISREG(st.st_mode);
  status.size = static_cast<std::uint64_t>(st.st_size);
  status.modifiedSeconds = st.st_mtim.tv_sec;
  status.modifiedNanoseconds = st.st_mtim.tv_nsec;
  status.ownerWritable = (st.st_mode & S_IWUSR) != 0;
  status.hostMode = st.st_mode;
  return status;
}

bool SetAttributes(std::string_view path, std::uint32_t attributes) {
  std::string host = HostPath(path);
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  // Read-only takes the write bits from everyone, so 0644 becomes 0444; lifting it gives write
  // back to the owner alone, so 0666 made read-only returns as 0644.
  mode = (attributes & kAttributeReadOnly) != 0 ? mode & ~static_cast<mode_t>(0222) : mode | S_IWUSR;
  if (mode != (st.st_mode & 07777) && ::chmod(host.c_str(), mode) != 0) return false;
  bool hidden = (attributes & kAttributeHidden) != 0;
  // Nothing is written when the mark is already right, so plain files work on file systems without
  // extended attributes.
  if (hidden == HiddenMark(host)) return true;
  if (hidden) {
    return ::setxattr(host.c_str(), kAttributeName, "0x2", 3, 0) == 0;
  }
  // ENODATA means the attribute is already gone, which is the wanted state.
  return ::removexattr(host.c_str(), kAttributeName) == 0 || errno == ENODATA;
}

// Entries come in readdir's order, unsorted and without "." and "..". Nothing is returned when the
// folder cannot be opened, an empty list when it has no entries.
std::optional<std::vector<DirectoryEntry>> ListDirectory(std::string_view path) {
  std::string host = HostPath(path);
  DIR* folder = ::opendir(host.c_str());
  if (folder == nullptr) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  while (dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string child = host + "/" + name;
    std::uint32_t attributes = AttributesOf(child);
    if (attributes == kInvalidAttributes) attributes = kAttributeNormal;  // a dangling link
    struct stat own {};
    if (::lstat(child.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
      // The normal mark is dropped because it must stand alone; a link to a folder keeps the
      // directory bit beside the reparse bit.
      attributes = (attributes & ~kAttributeNormal) | kAttributeReparsePoint;
    }
    entries.push_back({linux_host::AnsiPath(name), attributes});
  }
  ::closedir(folder);
  return entries;
}

}  // namespace platform::fs
