// Native windows of the Win32 backend: layered top-level windows showing the framework's
// frames with per-pixel alpha.
#pragma once

#include <memory>

#include "ui/backend.h"
#include "win32/win32_api.h"

namespace ui::win32_backend {

// A hidden layered window. It belongs to the calling thread, whose UI loop dispatches its
// messages (the backend's waiter does); operations asked from other threads are queued to
// it. Its title is the window's ANSI title, so the system's window search by title finds it.
std::unique_ptr<NativeWindow> CreateLayeredWindow(const NativeWindowParams& params, NativeWindowDelegate& delegate);

// The system's handle of a window of this backend; null for another or a destroyed one.
HWND HandleOf(const NativeWindow* window);

}  // namespace ui::win32_backend
