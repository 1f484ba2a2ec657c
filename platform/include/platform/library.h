// Modules loaded at run time by the name the system gives them ("KestroTriple.dll").
#pragma once

#include <string_view>

namespace platform::library {

using Handle = void*;

// Loads the module, searching the running program's folder first and then the host's usual
// places. Null when it cannot be found or loaded. Modules stay loaded for the process.
Handle Load(std::string_view systemName);

// The address of the named export, or null.
void* Find(Handle module, const char* exportName);

}  // namespace platform::library
