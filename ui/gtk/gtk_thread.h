// Running work on the GTK thread: the thread that initialised GTK and runs the GLib main
// context while its UI loop waits.
#pragma once

#include <functional>

namespace ui::gtk_backend {

// Marks the calling thread as the GTK thread. Once, before any other call here.
void AdoptGtkThread();

// True on the GTK thread.
bool OnGtkThread();

// Runs `work` now on the GTK thread, else queues it for the GTK thread's main context (it
// runs when that thread's loop next waits). Any thread.
void RunOnGtk(std::function<void()> work);

// Runs `work` on the GTK thread and returns when it has run. Any thread; from another
// thread it blocks until the GTK thread's loop takes it.
void RunOnGtkAndWait(const std::function<void()>& work);

}  // namespace ui::gtk_backend
