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
