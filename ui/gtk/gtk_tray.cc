#include "gtk/gtk_tray.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <mutex>
#include <string>

#include "gtk/gtk_thread.h"
#include "platform/ansi.h"
#include "ui/messages.h"

// GtkStatusIcon is deprecated in GTK 3 in favour of desktop-specific protocols, yet it is the
// one GTK 3 way to reach the X notification area (the system tray protocol); only its use in
// this file is exempt from the deprecation warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace ui::gtk_backend {

namespace {

struct TrayState {
  std::mutex mutex;
  NativeWindowDelegate* owner = nullptr;  // null once the icon is removed
  std::uint32_t iconId = 0;
  std::uint32_t message = 0;
  GtkStatusIcon* icon = nullptr;  // the GTK thread's

  void Report(std::intptr_t mouseMessage) {
    std::lock_guard<std::mutex> lock(mutex);
    if (owner != nullptr) owner->PostNativeMessage(message, iconId, mouseMessage);
  }
};

// True when a notification area owns the screen's system tray selection. The GTK thread.
bool HasNotificationArea() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = gdk_x11_display_get_xdisplay(display);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return XGetSelectionOwner(x, XInternAtom(x, selection.c_str(), False)) != None;
}

gboolean OnPress(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto& state = *static_cast<TrayState*>(data);
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  if (event->type == GDK_BUTTON_PRESS) state.Report(msg::kLButtonDown);
  if (event->type == GDK_2BUTTON_PRESS) state.Report(msg::kLButtonDblClk);
  return TRUE;
}

gboolean OnRelease(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  if (event->button == GDK_BUTTON_SECONDARY) static_cast<TrayState*>(data)->Report(msg::kRButtonUp);
  return TRUE;
}

class GtkTrayIcon : public TrayIcon {
 public:
  explicit GtkTrayIcon(std::shared_ptr<TrayState> state) : state_(std::move(state)) {}
  ~GtkTrayIcon() override {
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->owner = nullptr;
    }
    RunOnGtk([state = state_] {
      g_signal_handlers_disconnect_by_data(state->icon, state.get());
      gtk_status_icon_set_visible(state->icon, FALSE);
      g_object_unref(state->icon);
    });
  }
  void SetTip(std::string_view ansi) override {
    RunOnGtk([state = state_, utf8 = platform::ansi::ToUtf8(ansi)] {
      gtk_status_icon_set_tooltip_text(state->icon, utf8.c_str());
    });
  }

 private:
  std::shared_ptr<TrayState> state_;
};

}  // namespace

std::unique_ptr<TrayIcon> CreateGtkTrayIcon(const TrayIconParams& params) {
  auto state = std::make_shared<TrayState>();
  state->owner = params.owner;
  state->iconId = params.iconId;
  state->message = params.message;
  RunOnGtkAndWait([&] {
    if (!HasNotificationArea()) return;
    state->icon = gtk_status_icon_new_from_file(params.iconFile.c_str());
    gtk_status_icon_set_tooltip_text(state->icon, platform::ansi::ToUtf8(params.tip).c_str());
    g_signal_connect(state->icon, "button-press-event", G_CALLBACK(OnPress), state.get());
    g_signal_connect(state->icon, "button-release-event", G_CALLBACK(OnRelease), state.get());
  });
  if (state->icon == nullptr) return nullptr;
  return std::make_unique<GtkTrayIcon>(std::move(state));
}

}  // namespace ui::gtk_backend

#pragma GCC diagnostic pop
