/*
 * Ties the framework's loops, screen queries, clipboard and folder picker to GTK, whose calls are
 * all made on one thread. Create initialises GTK, adopts the calling thread and returns the
 * backend, which then hands out windows, tray icons and loop waiters. Screen facts are read on the
 * GTK thread at construction and again on screen signals, then cached so that other threads can
 * read them without a round trip. The remaining calls are marshalled, and wait for the GTK thread
 * where they need an answer.
 */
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

// GTK takes UTF-8; narrow literals here are GBK.
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The GTK thread's waiter: runs the GLib main context while it waits, so GTK events and
// work marshalled to the GTK thread are served while the UI loop sleeps.
class GtkWaiter : public LoopWaiter {
 public:
  // A wake that came before the call ends it at once and is used up. Otherwise the main context is
  // iterated until the timeout source sets timedOut or Wake sets the flag. When both happen
  // together the flag is left set, so the next Wait returns immediately.
  void Wait(std::uint32_t milliseconds) override {
    if (woken_.exchange(false)) return;
    bool timedOut = false;
    guint timeout = 0;
    if (milliseconds != platform::sync::kInfinite) {
      // Scaled time is rounded up so that a short wait does not shrink to nothing: 1 ms at a scale
      // of 0.5 gives 0.5 and waits 1 ms. The upper clamp keeps the value within a guint.
      const double real = std::ceil(milliseconds * platform::clock::TimeScale());
      timeout = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::clamp(real, 0.0, 4.0e9)), OnTimeout,
                                   &timedOut, nullptr);
    }
    while (!timedOut && !woken_.exchange(false)) g_main_context_iteration(nullptr, TRUE);
    // After a timeout the source has already removed itself, and its id must not be removed again.
    // After an early wake it must go, since it holds a pointer to the local timedOut.
    if (!timedOut && timeout != 0) g_source_remove(timeout);
  }
  void Wake() override {
    // The flag is set before the context is woken; the other way round, the loop could wake, see
    // no flag and block again.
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
  // The first reading is made here, so the getters have values before any screen signal arrives.
  // Needs the GTK thread and an opened display.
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
  Rect ScreenRect() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return screen_;
  }
  // Blocks a caller on another thread until the GTK loop takes the work. With no pointer device
  // the default Point is returned.
  Point CursorPosition() const override {
    Point at;
    RunOnGtkAndWait([&] {
      GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
      if (pointer != nullptr) gdk_device_get_position(pointer, nullptr, &at.x, &at.y);
    });
    return at;
  }
  bool SetClipboardText(std::string_view ansi) override {
    // The text is converted before queueing, so the closure owns its bytes and the caller's view
    // may end when this returns.
    RunOnGtk([utf8 = platform::ansi::ToUtf8(ansi)] {
      gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(), static_cast<gint>(utf8.size()));
    });
    return true;
  }
  std::optional<std::string> ClipboardText() const override {
    std::optional<std::string> text;
    RunOnGtkAndWait([&] {
      // GTK runs the main loop while it waits for the clipboard's owner, so other handlers can run
      // inside this call. Null means there is no text, and the result stays empty.
      gchar* utf8 = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
      if (utf8 == nullptr) return;
      text = platform::ansi::FromUtf8(utf8);
      g_free(utf8);
    });
    return text;
  }
  // The kind of waiter follows the calling thread, so a loop has to ask for it on the thread it
  // will sleep on.
  std::unique_ptr<LoopWaiter> CreateWaiter() override {
    if (OnGtkThread()) return std::make_unique<GtkWaiter>();
    return std::make_unique<EventWaiter>();
  }
  std::unique_ptr<TrayIcon> CreateTrayIcon(const TrayIconParams& params) override {
    return CreateGtkTrayIcon(params);
  }
  bool Composited() const override { return composited_; }
  void PickFolder(NativeWindow*, std::string_view title,
                  std::function<void(std::optional<std::string>)> done) override {
    RunOnGtk([utf8 = platform::ansi::ToUtf8(title), done = std::move(done)]() mutable {
      GtkWidget* dialog = gtk_file_chooser_dialog_new(utf8.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                      Utf8(u8"取消"), GTK_RESPONSE_CANCEL, Utf8(u8"选择"),
                                                      GTK_RESPONSE_ACCEPT, nullptr);
      gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
      gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
      // Opened on its recent files, the picker takes no typed path and offers no folder tree.
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), g_get_home_dir());
      // The callback outlives this function on the heap, owned by the signal connection, whose
      // destroy notifier deletes it when the dialog is destroyed.
      auto* answer = new std::function<void(std::optional<std::string>)>(std::move(done));
      g_signal_connect_data(dialog, "response", G_CALLBACK(OnFolderResponse), answer,
                            [](gpointer data, GClosure*) {
                              delete static_cast<std::function<void(std::optional<std::string>)>*>(data);
                            },
                            static_cast<GConnectFlags>(0));
      gtk_widget_show(dialog);
      gtk_window_present(GTK_WINDOW(dialog));
    });
  }

 private:
  static void OnScreenChanged(GdkScreen*, gpointer data) { static_cast<GtkBackend*>(data)->ReadScreen(); }

  // The picker's one answer; the dialog goes with it.
  static void OnFolderResponse(GtkDialog* dialog, gint response, gpointer data) {
    // Any response other than accept, closing the dialog included, answers with no folder. The
    // callback is emptied after its call, so a repeated response would not answer twice, and it
    // runs on the GTK thread.
    auto& done = *static_cast<std::function<void(std::optional<std::string>)>*>(data);
    std::optional<std::string> folder;
    if (response == GTK_RESPONSE_ACCEPT) {
      if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
        folder = platform::ansi::FromUtf8(path);
        g_free(path);
      }
    }
    if (done) done(std::move(folder));
    done = nullptr;
    gtk_widget_destroy(GTK_WIDGET(dialog));
  }

  // The GTK thread.
  void ReadScreen() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A display may name no primary monitor, in which case the first one stands in. With no
    // monitor at all both rectangles become empty.
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{0, 0, 0, 0};
    GdkRectangle whole{0, 0, 0, 0};
    if (monitor != nullptr) {
      gdk_monitor_get_workarea(monitor, &area);
      gdk_monitor_get_geometry(monitor, &whole);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // GDK gives a size, Rect wants edges: a work area at y 40 with height 1040 ends at bottom
      // 1080.
      workArea_ = {area.x, area.y, area.x + area.width, area.y + area.height};
      screen_ = {whole.x, whole.y, whole.x + whole.width, whole.y + whole.height};
    }
    composited_ = gdk_screen_is_composited(gdk_screen_get_default());
  }

  mutable std::mutex mutex_;
  Rect workArea_;
  Rect screen_;
  std::atomic<bool> composited_{false};
};

}  // namespace

std::unique_ptr<Backend> Create() {
  // GTK's OpenGL probing costs time and memory at start and a cairo renderer has no use for
  // it; a setting made by the user wins.
  g_setenv("GDK_GL", "disable", FALSE);
  // A static, so GTK is initialised once however often Create is called, and a failure is
  // remembered. The environment setting above has to come first, as GTK reads it afterwards.
  static const bool initialised = gtk_init_check(nullptr, nullptr);
  if (!initialised) return nullptr;
  AdoptGtkThread();
  return std::make_unique<GtkBackend>();
}

}  // namespace ui::gtk_backend
