// The Win32 API as the layer's Windows files use it: the ANSI functions by their own names.
// The header's generic-name macros (CreateDirectory → CreateDirectoryA, ...) would rename the
// layer's functions of the same names, so they go.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CreateDirectory
#undef RemoveDirectory
#undef DeleteFile

namespace platform::win32 {

// Sets `entry` to the export `name` of a module loaded at run time; null when it lacks it.
template <typename Fn>
void FindEntry(HMODULE module, const char* name, Fn& entry) {
  entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace platform::win32
