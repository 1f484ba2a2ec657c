// Native windows of the GTK backend.
#pragma once

#include <memory>

#include "ui/backend.h"

namespace ui::gtk_backend {

// A hidden undecorated GTK window (a popup one for params.popup). Any thread: the GTK part
// is made on the GTK thread, at once there, else when its loop next waits.
std::unique_ptr<NativeWindow> CreateGtkWindow(const NativeWindowParams& params, NativeWindowDelegate& delegate);

}  // namespace ui::gtk_backend
