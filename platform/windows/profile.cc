// The system's private-profile routines. A conditional write asks its condition while it
// holds a mutex named after the file, which every writer of the file takes, in any process.
#include "platform/profile.h"

#include <cctype>
#include <string>
#include <vector>

#include "profile_rules.h"
#include "win32.h"

namespace platform::profile {
namespace {

// The routines look for a bare file name in the Windows folder; the layer's paths are the
// caller's own, relative to the current folder.
std::string FullPath(std::string_view file) {
  std::string name(file);
  char buffer[MAX_PATH * 4];
  DWORD length = ::GetFullPathNameA(name.c_str(), sizeof buffer, buffer, nullptr);
  if (length == 0 || length >= sizeof buffer) return name;
  return std::string(buffer, length);
}


// Held while one write of the file asks its condition and writes. The name is the file's
// full path without case and with the one character a mutex name may not hold replaced.
class WriterLock {
 public:
  explicit WriterLock(const std::string& fullPath) {
    std::string name = "Local\\kestro-profile-";
    for (char c : fullPath) {
      name += c == '\\' || c == '/' ? '|' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (name.size() >= MAX_PATH) name = "Local\\kestro-profile-" + std::to_string(std::hash<std::string>{}(name));
    mutex_ = ::CreateMutexA(nullptr, FALSE, name.c_str());
    if (mutex_ != nullptr) {
      DWORD waited = ::WaitForSingleObject(mutex_, INFINITE);
      held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
  }
  ~WriterLock() {
    if (held_) ::ReleaseMutex(mutex_);
    if (mutex_ != nullptr) ::CloseHandle(mutex_);
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  bool held() const { return held_; }

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

}  // namespace

std::string ReadString(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view fallback) {
  std::string path = FullPath(file);
  std::string sectionName(section), keyName(key), fallbackText(fallback);
  // The routine answers size - 1 when the value did not fit: read again with more room.
  for (DWORD size = 1024;; size *= 4) {
    std::vector<char> buffer(size);
    DWORD length = ::GetPrivateProfileStringA(sectionName.c_str(), keyName.c_str(), fallbackText.c_str(),
                                              buffer.data(), size, path.c_str());
    if (length < size - 1 || size >= (1u << 24)) return std::string(buffer.data(), length);
  }
}

// Read as a string and parsed as the header says: the system's number routine is not
// the same on every version (one reads "-4" as -4, an empty value as the fallback).
int ReadInt(std::string_view file, std::string_view section, std::string_view key, int fallback) {
  // No value can hold a line break, so this fallback tells a missing key.
  constexpr std::string_view kMissing = "\n";
  std::string value = ReadString(file, section, key, kMissing);
  return value == kMissing ? fallback : LeadingNumber(value);
}

bool WriteStringIf(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value, const std::function<bool()>& stillWanted) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  std::string path = FullPath(file);
  WriterLock lock(path);
  if (!lock.held() || !stillWanted()) return false;
  return ::WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                      std::string(value).c_str(), path.c_str()) != 0;
}

}  // namespace platform::profile
