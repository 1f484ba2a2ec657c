// The Win32 API as the backend's files use it: the wide functions called by their own names.
// Included after the framework's headers; the generic-name macros that would rename the
// framework's members of the same names (DrawText, PostMessage, SendMessage) go.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef DrawText
#undef PostMessage
#undef SendMessage
#undef CreateWindow
#undef GetMessage
