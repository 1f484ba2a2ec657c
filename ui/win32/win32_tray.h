// The notification-area icon on Win32: Shell_NotifyIconW with a hidden window of its own for
// the callback message, added again when the task bar comes back.
#pragma once

#include <memory>

#include "ui/backend.h"

namespace ui::win32_backend {

// Null when the icon cannot be made (its picture does not load) or the system refuses it.
// The icon's window belongs to the calling thread, whose UI loop dispatches its messages.
std::unique_ptr<TrayIcon> CreateNotifyIcon(const TrayIconParams& params);

}  // namespace ui::win32_backend
