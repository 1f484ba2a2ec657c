// The GTK 3 desktop backend: one undecorated GTK window per native window, painted with the
// shared cairo renderer, input from GDK events, the clipboard, a notification-area icon.
//
// GTK is single-threaded: the backend's GTK thread is the thread that created it, and that
// thread must run a UI loop (its waiter runs the GLib main context). Operations asked from
// other threads are marshalled to it; windows created on other threads paint on their own
// thread into their back buffer, which the GTK thread shows.
#pragma once

#include <memory>

#include "ui/backend.h"

namespace ui::gtk_backend {

// Initialises GTK once (with its OpenGL probing disabled) and answers the backend; null when
// no display can be opened. Call it on the thread that is to be the GTK thread.
std::unique_ptr<Backend> Create();

}  // namespace ui::gtk_backend
