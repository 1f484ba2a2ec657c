#include "platform/resources.h"

#include <string>

#include "win32.h"

namespace platform::resources {
namespace {

// The build's type names are short; a longer one names nothing of ours.
constexpr std::size_t kMaxTypeName = 64;

// The module this code is linked into: each module carries its own resources.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&OwnModule), &module)) {
    return nullptr;
  }
  return module;
}

// The resource compiler stores type names in upper case. A type that is not a name the build
// can give is nothing of ours: FindResourceA would read "#16" or a number as a numbered type.
bool ToStoredTypeName(std::string_view type, std::string& stored) {
  if (type.empty() || type.size() > kMaxTypeName || (type[0] >= '0' && type[0] <= '9')) return false;
  stored.clear();
  for (char c : type) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && c != '_' && !(c >= '0' && c <= '9')) return false;
    stored += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> Find(std::string_view type, int id) {
  std::string name;
  if (!ToStoredTypeName(type, name) || id <= 0 || id > 0xFFFF) return std::nullopt;
  HMODULE module = OwnModule();
  if (module == nullptr) return std::nullopt;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), name.c_str());
  if (found == nullptr) return std::nullopt;
  DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  // The bytes lie in the module's image, mapped for as long as the module is loaded.
  return std::string_view(static_cast<const char*>(bytes), size);
}

}  // namespace platform::resources
