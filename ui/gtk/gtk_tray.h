// The notification-area icon of the GTK backend.
#pragma once

#include <memory>

#include "ui/backend.h"

namespace ui::gtk_backend {

// A status icon from params.iconFile; null when the desktop has no notification area (no
// owner of the system tray selection) or the display is not an X display. Any thread; from
// another thread it waits for the GTK thread's loop.
std::unique_ptr<TrayIcon> CreateGtkTrayIcon(const TrayIconParams& params);

}  // namespace ui::gtk_backend
