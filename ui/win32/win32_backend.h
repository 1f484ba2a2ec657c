// The Win32 desktop backend: one layered top-level window per native window, showing the
// framework's frames with per-pixel alpha; input from the window messages; the clipboard,
// the notification-area icon and the folder picker of the system.
//
// Threads: a window belongs to the thread that creates it, and that thread runs a UI loop,
// whose waiter dispatches the thread's window messages while it waits. Operations asked from
// other threads are queued to the window's thread.
#pragma once

#include <memory>

#include "ui/backend.h"

namespace ui::win32_backend {

// The backend. Never null: the system always has a desktop.
std::unique_ptr<Backend> Create();

}  // namespace ui::win32_backend
