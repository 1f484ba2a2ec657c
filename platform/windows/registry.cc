// The system's registry through the Reg*A calls. The numbers they answer are the header's.
// A 32-bit program on a 64-bit system sees HKLM\SOFTWARE through the system's redirection,
// as the system's own 32-bit programs do. VersionOf, which watches a hive, is in
// registry_version.cc.
#include "platform/registry.h"

#include "win32.h"

namespace platform::registry {
namespace {

HKEY Root(Hive hive) { return hive == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// An open key, closed when it goes.
class OpenKey {
 public:
  OpenKey(Hive hive, std::string_view key, REGSAM access, bool create) {
    std::string path(key);
    status_ = create ? ::RegCreateKeyExA(Root(hive), path.c_str(), 0, nullptr, 0, access, nullptr, &key_, nullptr)
                     : ::RegOpenKeyExA(Root(hive), path.c_str(), 0, access, &key_);
  }
  ~OpenKey() {
    if (status_ == ERROR_SUCCESS) ::RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  long status() const { return status_; }
  HKEY key() const { return key_; }

 private:
  HKEY key_ = nullptr;
  long status_ = ERROR_INVALID_HANDLE;
};

long Query(Hive hive, std::string_view key, std::string_view name, DWORD wantedType, std::string& data) {
  OpenKey open(hive, key, KEY_QUERY_VALUE, false);
  if (open.status() != ERROR_SUCCESS) return open.status();
  std::string valueName(name);
  for (;;) {
    DWORD type = 0;
    DWORD size = 0;
    long status = ::RegQueryValueExA(open.key(), valueName.c_str(), nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    if (type != wantedType && !(wantedType == REG_SZ && type == REG_EXPAND_SZ)) return kInvalidData;
    std::string bytes(size, '\0');
    status = ::RegQueryValueExA(open.key(), valueName.c_str(), nullptr, &type,
                                reinterpret_cast<BYTE*>(bytes.data()), &size);
    if (status == ERROR_MORE_DATA) continue;  // it grew in between
    if (status != ERROR_SUCCESS) return status;
    bytes.resize(size);
    data = std::move(bytes);
    return kSuccess;
  }
}

long Set(Hive hive, std::string_view key, std::string_view name, DWORD type, const void* bytes, DWORD size) {
  OpenKey open(hive, key, KEY_SET_VALUE, true);
  if (open.status() != ERROR_SUCCESS) return open.status();
  return ::RegSetValueExA(open.key(), std::string(name).c_str(), 0, type, static_cast<const BYTE*>(bytes), size);
}

}  // namespace

long CreateKey(Hive hive, std::string_view key) {
  if (HasLineBreak(key)) return kInvalidParameter;
  return OpenKey(hive, key, KEY_READ, true).status();
}

bool KeyExists(Hive hive, std::string_view key) { return OpenKey(hive, key, KEY_READ, false).status() == ERROR_SUCCESS; }

long ReadString(Hive hive, std::string_view key, std::string_view name, std::string& value) {
  std::string data;
  long status = Query(hive, key, name, REG_SZ, data);
  if (status != kSuccess) return status;
  // Stored with its terminating zero, or without one by a careless writer.
  if (size_t end = data.find('\0'); end != std::string::npos) data.resize(end);
  value = std::move(data);
  return kSuccess;
}

long ReadDword(Hive hive, std::string_view key, std::string_view name, std::uint32_t& value) {
  std::string data;
  long status = Query(hive, key, name, REG_DWORD, data);
  if (status != kSuccess) return status;
  if (data.size() != sizeof(std::uint32_t)) return kInvalidData;
  std::uint32_t number = 0;
  for (size_t i = 0; i < sizeof number; ++i) number |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
  value = number;
  return kSuccess;
}

long WriteString(Hive hive, std::string_view key, std::string_view name, std::string_view value) {
  if (HasLineBreak(key) || HasLineBreak(name) || HasLineBreak(value)) return kInvalidParameter;
  std::string data(value);
  return Set(hive, key, name, REG_SZ, data.c_str(), static_cast<DWORD>(data.size() + 1));
}

long WriteDword(Hive hive, std::string_view key, std::string_view name, std::uint32_t value) {
  if (HasLineBreak(key) || HasLineBreak(name)) return kInvalidParameter;
  DWORD data = value;
  return Set(hive, key, name, REG_DWORD, &data, sizeof data);
}

long DeleteValue(Hive hive, std::string_view key, std::string_view name) {
  OpenKey open(hive, key, KEY_SET_VALUE, false);
  if (open.status() != ERROR_SUCCESS) return open.status();
  return ::RegDeleteValueA(open.key(), std::string(name).c_str());
}

// In the system's order, which is by name; the system keeps no order of creation.
std::vector<std::string> Subkeys(Hive hive, std::string_view key) {
  std::vector<std::string> names;
  OpenKey open(hive, key, KEY_ENUMERATE_SUB_KEYS, false);
  if (open.status() != ERROR_SUCCESS) return names;
  char name[256];  // the longest key name the system allows, and its zero
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    if (::RegEnumKeyExA(open.key(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

}  // namespace platform::registry
