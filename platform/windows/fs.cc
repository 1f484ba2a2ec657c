#include "platform/fs.h"

#include "file_io.h"
#include "platform/places.h"

namespace platform::fs {
namespace {

constexpr size_t kMaxInstallDirectory = 1023;

std::string ComputeInstallDirectory() {
  if (std::string own = places::InstallDirectoryOverride(); !own.empty()) {
    if (own.back() != '\\' && own.back() != '/') own += '\\';
    return own.size() > kMaxInstallDirectory ? std::string() : own;
  }
  // The module this copy of the layer is linked into: a program or one of the libraries.
  HMODULE module = nullptr;
  if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&ComputeInstallDirectory), &module)) {
    return {};
  }
  char buffer[kMaxInstallDirectory + 2];
  DWORD length = ::GetModuleFileNameA(module, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return {};
  std::string path(buffer, length);
  return path.substr(0, path.find_last_of("\\/") + 1);
}

// Opens the plain file at `path` for `access` (created when missing), never what a link
// planted there names: the engine writes its log with administrator rights into a folder
// that may be the user's. A link (any reparse point), a file with a second name, a folder
// or a device is refused.
HANDLE OpenOwnFile(std::string_view path, DWORD access) {
  HANDLE file = ::CreateFileA(std::string(path).c_str(), access,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
      info.nNumberOfLinks > 1) {
    ::CloseHandle(file);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace

char Separator() { return '\\'; }

bool Exists(std::string_view path) { return ::GetFileAttributesA(std::string(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(std::string_view path) {
  DWORD attributes = ::GetFileAttributesA(std::string(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateDirectory(std::string_view path) { return ::CreateDirectoryA(std::string(path).c_str(), nullptr) != 0; }

// The system refuses to delete a read-only file, and a folder is not a file.
bool DeleteFile(std::string_view path) { return ::DeleteFileA(std::string(path).c_str()) != 0; }

bool WriteFile(std::string_view path, std::string_view bytes) {
  std::string target(path);
  std::string temporary;
  HANDLE file = windows_host::CreateBeside(target, temporary);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = windows_host::WriteAll(file, bytes);
  ok = ::CloseHandle(file) != 0 && ok;
  if (ok && windows_host::PutInPlace(temporary, target)) return true;
  ::DeleteFileA(temporary.c_str());
  return false;
}

bool ReadFile(std::string_view path, std::string& content) {
  HANDLE file = ::CreateFileA(std::string(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ::ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) bytes.append(buffer, got);
  ::CloseHandle(file);
  if (!ok) return false;
  content = std::move(bytes);
  return true;
}

bool TruncateFile(std::string_view path) {
  HANDLE file = OpenOwnFile(path, GENERIC_WRITE);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Cut only once the file is known to be the one at its path.
  bool ok = ::SetEndOfFile(file) != 0;
  return ::CloseHandle(file) != 0 && ok;
}

bool AppendToFile(std::string_view path, std::string_view bytes) {
  // Append access puts every write at the file's end, but not every file system makes
  // finding the end and writing there one step (Wine's does not). Appenders therefore take
  // turns on a lock of one byte far past any end, which no reader ever asks for: the
  // region a reader reads is never locked.
  HANDLE file = OpenOwnFile(path, FILE_APPEND_DATA);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED turn{};
  turn.Offset = 0xFFFFFFFF;
  turn.OffsetHigh = 0x7FFFFFFF;
  bool locked = ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn) != 0;
  bool ok = locked && windows_host::WriteAll(file, bytes);
  if (locked) ::UnlockFileEx(file, 0, 1, 0, &turn);
  return ::CloseHandle(file) != 0 && ok;
}

const std::string& InstallDirectory() {
  static const std::string directory = ComputeInstallDirectory();
  return directory;
}

}  // namespace platform::fs
