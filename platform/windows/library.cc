#include "platform/library.h"

#include <string>

#include "win32.h"

namespace platform::library {

// The system's own search: the program's folder first, then the system folders and PATH.
Handle Load(std::string_view systemName) {
  return reinterpret_cast<Handle>(::LoadLibraryA(std::string(systemName).c_str()));
}

void* Find(Handle module, const char* exportName) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(module), exportName));
}

}  // namespace platform::library
