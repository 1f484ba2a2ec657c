// Folders, their listings and the system's file attributes: the system's own calls.
#include "platform/fs.h"
#include "win32.h"

namespace platform::fs {
namespace {

// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool CreateDirectories(std::string_view path) {
  std::string folder(path);
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  // Past the root: the drive ("C:\") or the server and share of a network path.
  size_t start = 0;
  if (folder.size() >= 2 && folder[1] == ':') {
    start = 3;
  } else if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
    start = folder.find_first_of("\\/", folder.find_first_of("\\/", 2) + 1);
    if (start == std::string::npos) return IsDirectory(folder);
    ++start;
  }
  for (size_t at = folder.find_first_of("\\/", start); at != std::string::npos;
       at = folder.find_first_of("\\/", at + 1)) {
    std::string prefix = folder.substr(0, at);
    if (!::CreateDirectoryA(prefix.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  ::CreateDirectoryA(folder.c_str(), nullptr);
  return IsDirectory(folder);
}

// The system refuses an empty folder that is read-only, as it refuses one with entries.
bool RemoveDirectory(std::string_view path) { return ::RemoveDirectoryA(std::string(path).c_str()) != 0; }

std::uint32_t GetAttributes(std::string_view path) { return ::GetFileAttributesA(std::string(path).c_str()); }

std::optional<FileStatus> StatusOf(std::string_view path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(std::string(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  FileStatus status;
  status.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.regular = !status.directory && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  status.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  std::int64_t ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                                 data.ftLastWriteTime.dwLowDateTime) -
                       kUnixEpochTicks;
  status.modifiedSeconds = ticks / 10000000;
  status.modifiedNanoseconds = (ticks % 10000000) * 100;
  if (status.modifiedNanoseconds < 0) {
    status.modifiedSeconds -= 1;
    status.modifiedNanoseconds += 1000000000;
  }
  status.ownerWritable = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  return status;
}

bool SetAttributes(std::string_view path, std::uint32_t attributes) {
  std::string name(path);
  DWORD current = ::GetFileAttributesA(name.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) return false;
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
  DWORD wanted = (current & ~kSettable) | (attributes & kSettable);
  // What the call may set: a folder's own bit is not among them.
  wanted &= ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  if (wanted == (current & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) return true;
  return ::SetFileAttributesA(name.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted) != 0;
}

std::optional<std::vector<DirectoryEntry>> ListDirectory(std::string_view path) {
  std::string pattern(path);
  if (!pattern.empty() && !IsSeparator(pattern.back())) pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // An empty folder still has "." and ".."; only a missing or unreadable one ends here.
    return std::nullopt;
  }
  std::vector<DirectoryEntry> entries;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    entries.push_back({name, found.dwFileAttributes});
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return entries;
}

}  // namespace platform::fs
