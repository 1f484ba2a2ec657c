#include "gtk/gtk_thread.h"

#include <glib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ui::gtk_backend {

namespace {

std::thread::id& GtkThreadId() {
  static std::thread::id id;
  return id;
}

gboolean RunQueued(gpointer data) {
  auto* work = static_cast<std::function<void()>*>(data);
  (*work)();
  return G_SOURCE_REMOVE;
}

void DeleteQueued(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void AdoptGtkThread() { GtkThreadId() = std::this_thread::get_id(); }

bool OnGtkThread() { return std::this_thread::get_id() == GtkThreadId(); }

void RunOnGtk(std::function<void()> work) {
  if (OnGtkThread()) {
    work();
    return;
  }
  // An idle source rather than g_main_context_invoke: invoke runs the work on the calling
  // thread whenever it can take the default context, which would be a thread GTK is not on.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, RunQueued, new std::function<void()>(std::move(work)), DeleteQueued);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

void RunOnGtkAndWait(const std::function<void()>& work) {
  if (OnGtkThread()) {
    work();
    return;
  }
  std::mutex mutex;
  std::condition_variable ran;
  bool done = false;
  RunOnGtk([&] {
    work();
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ran.notify_all();
  });
  std::unique_lock<std::mutex> lock(mutex);
  ran.wait(lock, [&] { return done; });
}

}  // namespace ui::gtk_backend
