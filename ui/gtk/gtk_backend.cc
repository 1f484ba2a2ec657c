#include "gtk/gtk_backend.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "gtk/gtk_thread.h"
#include "gtk/gtk_tray.h"
#include "gtk/gtk_window.h"
#include "platform/ansi.h"
#include "platform/clock.h"
#include "platform/sync.h"

namespace ui::gtk_backend {

namespace {

// The GTK thread's waiter: runs the GLib main context while it waits, so GTK events and
// work marshalled to the GTK thread are served while the UI loop sleeps.
class GtkWaiter : public LoopWaiter {
 public:
  void Wait(std::uint32_t milliseconds) override {
    if (woken_.exchange(false)) return;
    bool timedOut = false;
    guint timeout = 0;
    if (milliseconds != platform::sync::kInfinite) {
      const double real = std::ceil(milliseconds * platform::clock::TimeScale());
      timeout = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::clamp(real, 0.0, 4.0e9)), OnTimeout,
                                   &timedOut, nullptr);
    }
    while (!timedOut && !woken_.exchange(false)) g_main_context_iteration(nullptr, TRUE);
    if (!timedOut && timeout != 0) g_source_remove(timeout);
  }
  void Wake() override {
    woken_ = true;
    g_main_context_wakeup(nullptr);
  }

 private:
  static gboolean OnTimeout(gpointer data) {
    *static_cast<bool*>(data) = true;
    return G_SOURCE_REMOVE;
  }

  std::atomic<bool> woken_{false};
};

// Loops of other threads sleep on an event, as GTK is the GTK thread's alone.
class EventWaiter : public LoopWaiter {
 public:
  void Wait(std::uint32_t milliseconds) override { event_.Wait(milliseconds); }
  void Wake() override { event_.Set(); }

 private:
  platform::sync::AutoResetEvent event_;
};

class GtkBackend : public Backend {
 public:
  GtkBackend() {
    GdkScreen* screen = gdk_screen_get_default();
    ReadScreen();
    g_signal_connect(screen, "monitors-changed", G_CALLBACK(OnScreenChanged), this);
    g_signal_connect(screen, "size-changed", G_CALLBACK(OnScreenChanged), this);
    g_signal_connect(screen, "composited-changed", G_CALLBACK(OnScreenChanged), this);
  }

  std::string_view Name() const override { return "gtk"; }
  std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowParams& params,
                                                   NativeWindowDelegate& delegate) override {
    return CreateGtkWindow(params, delegate);
  }
  Rect WorkArea() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return workArea_;
  }
  bool SetClipboardText(std::string_view ansi) override {
    RunOnGtk([utf8 = platform::ansi::ToUtf8(ansi)] {
      gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(), static_cast<gint>(utf8.size()));
    });
    return true;
  }
  std::optional<std::string> ClipboardText() const override {
    std::optional<std::string> text;
    RunOnGtkAndWait([&] {
      gchar* utf8 = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
      if (utf8 == nullptr) return;
      text = platform::ansi::FromUtf8(utf8);
      g_free(utf8);
    });
    return text;
  }
  std::unique_ptr<LoopWaiter> CreateWaiter() override {
    if (OnGtkThread()) return std::make_unique<GtkWaiter>();
    return std::make_unique<EventWaiter>();
  }
  std::unique_ptr<TrayIcon> CreateTrayIcon(const TrayIconParams& params) override {
    return CreateGtkTrayIcon(params);
  }
  bool Composited() const override { return composited_; }

 private:
  static void OnScreenChanged(GdkScreen*, gpointer data) { static_cast<GtkBackend*>(data)->ReadScreen(); }

  // The GTK thread.
  void ReadScreen() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{0, 0, 0, 0};
    if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      workArea_ = {area.x, area.y, area.x + area.width, area.y + area.height};
    }
    composited_ = gdk_screen_is_composited(gdk_screen_get_default());
  }

  mutable std::mutex mutex_;
  Rect workArea_;
  std::atomic<bool> composited_{false};
};

}  // namespace

std::unique_ptr<Backend> Create() {
  // GTK's OpenGL probing costs time and memory at start and a cairo renderer has no use for
  // it; a setting made by the user wins.
  g_setenv("GDK_GL", "disable", FALSE);
  static const bool initialised = gtk_init_check(nullptr, nullptr);
  if (!initialised) return nullptr;
  AdoptGtkThread();
  return std::make_unique<GtkBackend>();
}

}  // namespace ui::gtk_backend
