#include "gtk/gtk_window.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gtk/gtk_keys.h"
#include "gtk/gtk_thread.h"
#include "platform/ansi.h"
#include "render/cairo_painter.h"
#include "render/window_region.h"
#include "ui/messages.h"

namespace ui::gtk_backend {

namespace {

constexpr std::uintptr_t kLeftButtonFlag = 0x1;
constexpr int kWheelNotch = 120;
// A configure report that differs from bounds asked for less than this long ago belongs to an
// older request.
constexpr gint64 kStaleReportMicroseconds = 500 * 1000;

// What a window shares between its owner's threads and the GTK thread.
struct Shared {
  // Guards the cached state below; every NativeWindow getter answers from it.
  mutable std::mutex mutex;
  // In screen coordinates. Written by SetBounds before GTK has acted, and by OnConfigure when the
  // host moves or sizes the window.
  Rect bounds;
  // What was last asked for, not whether the window is mapped yet; Update relies on it to skip
  // hidden windows.
  bool visible = false;
  bool minimized = false;
  bool topmost = false;
  bool destroyed = false;
  std::string title;
  Size round;
  // In window coordinates, the one rectangle still to be painted; empty when the buffer is up to
  // date.
  Rect dirty;
  // The bounds last asked for, and when: the host's reports of older requests that arrive
  // after it (a slide asks every 15 ms) are stale and must not undo it.
  Rect requested;
  gint64 requestedAt = 0;  // g_get_monotonic_time(); 0: nothing asked for

  // Posting holds this lock so that Destroy can cut the delegate off while a GTK handler
  // posts.
  std::mutex delegateMutex;
  // Null once Destroy has run; Post then drops its message.
  NativeWindowDelegate* delegate = nullptr;

  // The back buffer: painted on the window's UI thread, shown by the GTK thread.
  std::mutex bufferMutex;
  // Null until the first Update. Its size can lag behind bounds until the next Update replaces it.
  cairo_surface_t* buffer = nullptr;

  // The GTK thread's alone.
  GtkWidget* widget = nullptr;
  GtkIMContext* im = nullptr;
  // Weak, so that an owned window does not keep its owner's state alive.
  std::weak_ptr<Shared> owner;
  std::weak_ptr<Shared> companionOf;  // the window it stands directly below
  bool popup = false;
  bool inputless = false;  // the pointer passes through
  bool invisible = false;  // shows nothing at all
  bool doubleClicks = false;
  bool grabbed = false;
  bool frameShown = false;  // the first painted buffer was drawn
  guint32 lastPressTime = 0;
  Point lastPress{-1000000, -1000000};
  bool lastPressCounts = false;  // the last press may start a double click
  // Root position and time of the last primary press, which the window manager needs to start a
  // move or size drag. A pressTime of 0 means there has been no press.
  double pressRootX = 0;
  double pressRootY = 0;
  guint32 pressTime = 0;
  bool collectingText = false;
  std::string collectedText;  // ANSI, committed while a key press was being filtered

  // Runs when the last holder lets go, be it the window object, the widget or queued work, so no
  // lock is needed.
  ~Shared() {
    if (buffer != nullptr) cairo_surface_destroy(buffer);
  }

  // The delegate is called with delegateMutex held, and the mutex is not recursive: the delegate
  // must not call Destroy from within that call.
  void Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    std::lock_guard<std::mutex> lock(delegateMutex);
    if (delegate != nullptr) delegate->PostNativeMessage(message, wParam, lParam);
  }
};

// Every live GTK window, for popups to hear of presses elsewhere and owners to lift their
// owned windows. The GTK thread's alone.
std::vector<Shared*>& LiveWindows() {
  // Allocated once and not freed, so the list is still there for handlers that run during program
  // exit. Its raw pointers are valid because OnDestroyed takes each one out while the widget still
  // holds its reference.
  static auto* const windows = new std::vector<Shared*>();
  return *windows;
}

// Rounds down rather than towards zero, so a press at -0.5 becomes -1 and counts as outside, not
// as column 0.
Point EventPoint(double x, double y) { return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))}; }

// One character message per ANSI character, a two-byte character as one message.
void PostText(Shared& s, std::string_view ansi) {
  // Where 0xD6 is a lead byte, the bytes D6 D0 go out as the single character 0xD6D0. A lead byte
  // at the very end has no partner and is sent alone.
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    std::uintptr_t character = static_cast<unsigned char>(ansi[i]);
    if (platform::ansi::IsLeadByte(static_cast<unsigned char>(ansi[i])) && i + 1 < ansi.size()) {
      character = (character << 8) | static_cast<unsigned char>(ansi[++i]);
    }
    s.Post(msg::kChar, character, 0);
  }
}

// Gives the widget its visible and input outline from the cached size and corner. The mask is cut
// for one size, so this has to run again after every size or corner change.
void ApplyShape(Shared& s) {
  if (s.widget == nullptr) return;
  if (s.invisible || s.inputless) {
    // An empty shape: no pixel shown (an invisible frame) or no pixel that takes the pointer.
    cairo_region_t* empty = cairo_region_create();
    gtk_widget_input_shape_combine_region(s.widget, empty);
    if (s.invisible) gtk_widget_shape_combine_region(s.widget, empty);
    cairo_region_destroy(empty);
    // An invisible window is finished here, while one that merely lets the pointer through goes on
    // to get its rounded outline.
    if (s.invisible) return;
  }
  Size round;
  Size size;
  {
    // Copied out so the mutex is not held across GTK calls, where it would block the getters and
    // deadlock with any handler that takes it.
    std::lock_guard<std::mutex> lock(s.mutex);
    round = s.round;
    size = {s.bounds.width(), s.bounds.height()};
  }
  cairo_surface_t* mask = render_detail::RoundedRegionMask(size, round);
  if (mask == nullptr) {
    // No mask means no rounding: a null region removes an earlier shape, so the full rectangle
    // shows again. The input shape of an inputless window must stay empty.
    gtk_widget_shape_combine_region(s.widget, nullptr);
    if (!s.inputless) gtk_widget_input_shape_combine_region(s.widget, nullptr);
    return;
  }
  cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
  gtk_widget_shape_combine_region(s.widget, region);
  if (!s.inputless) gtk_widget_input_shape_combine_region(s.widget, region);
  cairo_region_destroy(region);
  cairo_surface_destroy(mask);
}

void ReleaseGrab(Shared& s) {
  // Needs the widget to find the seat, so it must run before the widget pointer is cleared.
  // Calling it again without a grab does nothing.
  if (!s.grabbed || s.widget == nullptr) return;
  gdk_seat_ungrab(gdk_display_get_default_seat(gtk_widget_get_display(s.widget)));
  s.grabbed = false;
}

// Shown popups other than `pressed` close: the press was outside them.
void TellPopupsOfPress(const Shared* pressed) {
  for (Shared* window : LiveWindows()) {
    // A popup that was itself pressed is left out, as OnButtonPress checks whether that press fell
    // within its bounds.
    if (!window->popup || window == pressed) continue;
    bool shown = false;
    {
      std::lock_guard<std::mutex> lock(window->mutex);
      shown = window->visible;
    }
    if (shown) window->Post(msg::kActivate, 0, 0);
  }
}

// Puts `companion` directly below the window it goes with. X keeps it there until either is
// restacked: a window mapped or raised later lands on top.
void StackBelowItsWindow(Shared& companion) {
  const std::shared_ptr<Shared> window = companion.companionOf.lock();
  if (window == nullptr || companion.widget == nullptr || window->widget == nullptr ||
      !gtk_widget_get_realized(companion.widget) || !gtk_widget_get_realized(window->widget)) {
    // Without both GDK windows there is nothing to restack; MakeWidget tries once more after
    // realizing its own window.
    return;
  }
  gdk_window_restack(gtk_widget_get_window(companion.widget), gtk_widget_get_window(window->widget), FALSE);
}

// To be called after `s` is raised or shown, since that lifts it away from the companion that
// stood directly below it.
void KeepCompanionsBelow(const Shared& s) {
  for (Shared* window : LiveWindows()) {
    if (window->companionOf.lock().get() == &s) StackBelowItsWindow(*window);
  }
}

// Restacking a window and those that go with it takes one request per window; other
// programs, and the screen, see the order only once all are done (else a window raised or
// mapped on top shows for a moment above the windows it owns).
class ServerGrab {
 public:
  ServerGrab() : display_(gdk_display_get_default()) {
    if (display_ != nullptr && GDK_IS_X11_DISPLAY(display_)) {
      gdk_x11_display_grab(display_);
    } else {
      display_ = nullptr;
    }
  }
  ~ServerGrab() {
    if (display_ != nullptr) gdk_x11_display_ungrab(display_);
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  GdkDisplay* display_;
};

void RaiseFamily(Shared& s);

// The shown windows `s` owns come above it again, each with what it owns in turn.
void RaiseOwned(const Shared& s) {
  for (Shared* window : LiveWindows()) {
    // A companion moves with the window it goes with, not as one of the owner's windows.
    if (window == &s || window->companionOf.lock() != nullptr) continue;
    if (window->owner.lock().get() == &s) RaiseFamily(*window);
  }
}

void RaiseFamily(Shared& s) {
  if (s.widget == nullptr || !gtk_widget_get_realized(s.widget)) return;
  gdk_window_raise(gtk_widget_get_window(s.widget));
  KeepCompanionsBelow(s);
  RaiseOwned(s);
}

void RaiseWithOwned(Shared& s) {
  const ServerGrab grab;
  RaiseFamily(s);
}

// ----- GTK signal handlers (the GTK thread).

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  bool painted = false;
  {
    // Held while copying, so the UI thread cannot replace or repaint the buffer halfway through.
    std::lock_guard<std::mutex> lock(s.bufferMutex);
    // Replaces the pixels including their alpha; blending over the old contents would keep
    // translucent parts from ever clearing. Before the first paint the window is filled fully
    // transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    painted = s.buffer != nullptr;
    if (painted) {
      cairo_set_source_surface(cr, s.buffer, 0, 0);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
    }
    cairo_paint(cr);
  }
  // Reported once, on the first draw that had a buffer; draws of the empty window do not count.
  // The buffer lock has been released by now, so this and the delegate's lock are not held
  // together.
  if (painted && !s.frameShown) {
    s.frameShown = true;
    std::lock_guard<std::mutex> lock(s.delegateMutex);
    if (s.delegate != nullptr) s.delegate->FirstFrameShown();
  }
  return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  const std::uintptr_t buttons = (event->state & GDK_BUTTON1_MASK) != 0 ? kLeftButtonFlag : 0;
  s.Post(msg::kMouseMove, buttons, PackPoint(EventPoint(event->x, event->y)));
  return TRUE;
}

// The pointer left the window, for the desktop or for a window over it: the controls hear a
// move to where it went, a point outside, so the hot control loses its hover as it does on
// every other way out. Where the pointer still stands over the window (another window took
// it there) with no button down, the point is one off the window; a held button keeps the
// real point for the control that has the capture. A crossing into one of the window's own
// inner windows is no leave.
gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  auto& s = *static_cast<Shared*>(data);
  const std::uintptr_t buttons = (event->state & GDK_BUTTON1_MASK) != 0 ? kLeftButtonFlag : 0;
  Point point = EventPoint(event->x, event->y);
  std::unique_lock<std::mutex> lock(s.mutex);
  const Rect inside{0, 0, s.bounds.width(), s.bounds.height()};
  lock.unlock();
  if (buttons == 0 && inside.Contains(point)) point = {-1, -1};
  s.Post(msg::kMouseMove, buttons, PackPoint(point));
  return FALSE;
}

gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  // The second press of a double click arrives both plain and as GDK_2BUTTON_PRESS; the
  // plain one is the system's double click when it comes soon and near enough, so the
  // extra events are dropped.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  // Comes before the button is examined, so a press of any button closes the other popups.
  TellPopupsOfPress(&s);
  const Point point = EventPoint(event->x, event->y);
  if (s.popup) {
    std::unique_lock<std::mutex> lock(s.mutex);
    const Rect inside{0, 0, s.bounds.width(), s.bounds.height()};
    lock.unlock();
    // The pointer grab delivers presses made outside the program to the popup in the popup's own
    // coordinates. In a popup of 200 x 100, a press at (250, 20) is therefore outside and closes
    // it instead of reaching its contents.
    if (!inside.Contains(point)) {
      s.Post(msg::kActivate, 0, 0);
      return TRUE;
    }
  }
  if (event->button == GDK_BUTTON_SECONDARY) {
    s.Post(msg::kRButtonDown, 0, PackPoint(point));
    return TRUE;
  }
  if (event->button != GDK_BUTTON_PRIMARY) return TRUE;
  s.pressRootX = event->x_root;
  s.pressRootY = event->y_root;
  s.pressTime = event->time;
  // Starting values, overwritten by the desktop's own settings just below.
  gint doubleTime = 400;
  gint doubleDistance = 5;
  g_object_get(gtk_widget_get_settings(s.widget), "gtk-double-click-time", &doubleTime, "gtk-double-click-distance",
               &doubleDistance, nullptr);
  // With a limit of 400 ms, presses in one place at 1000, 1200 and 1350 give down, double click,
  // down: the press that completed a double click may not begin another. Unsigned subtraction
  // keeps the interval right when the server's 32-bit time wraps. The distance is tested on each
  // axis separately.
  const bool isDouble = s.doubleClicks && s.lastPressCounts &&
                        event->time - s.lastPressTime <= static_cast<guint32>(doubleTime) &&
                        std::abs(point.x - s.lastPress.x) <= doubleDistance &&
                        std::abs(point.y - s.lastPress.y) <= doubleDistance;
  s.lastPressTime = event->time;
  s.lastPress = point;
  s.lastPressCounts = !isDouble;
  s.Post(isDouble ? msg::kLButtonDblClk : msg::kLButtonDown, kLeftButtonFlag, PackPoint(point));
  return TRUE;
}

gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  const Point point = EventPoint(event->x, event->y);
  if (event->button == GDK_BUTTON_PRIMARY) s.Post(msg::kLButtonUp, 0, PackPoint(point));
  if (event->button == GDK_BUTTON_SECONDARY) s.Post(msg::kRButtonUp, 0, PackPoint(point));
  return TRUE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  int delta = 0;
  if (event->direction == GDK_SCROLL_UP) delta = kWheelNotch;
  if (event->direction == GDK_SCROLL_DOWN) delta = -kWheelNotch;
  // Smooth deltas grow downwards while the message counts upwards, hence the sign. Half a step
  // down gives -60; a movement too small to round to one unit is dropped below.
  if (event->direction == GDK_SCROLL_SMOOTH) delta = static_cast<int>(std::lround(-event->delta_y * kWheelNotch));
  if (delta == 0) return TRUE;
  // The signed delta goes into the upper 16 bits by way of an unsigned 16-bit value, so its sign
  // does not spread further: -120 becomes 0xFF88 and then 0xFF880000.
  const auto packed = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(
                          static_cast<std::int16_t>(std::clamp(delta, -32768, 32767))))
                      << 16;
  s.Post(msg::kMouseWheel, packed, PackPoint(EventPoint(event->x, event->y)));
  return TRUE;
}

void OnCommit(GtkIMContext*, const gchar* utf8, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  const std::string ansi = platform::ansi::FromUtf8(utf8 != nullptr ? utf8 : "");
  // Text committed from within OnKeyPress is held back until the key message is out. A commit at
  // another time, such as a candidate picked with the mouse, has no key to wait for and is posted
  // directly.
  if (s.collectingText) {
    s.collectedText += ansi;
  } else {
    PostText(s, ansi);
  }
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  // The key message comes before the text it types, as the system sends them; a key the
  // input method swallows for a composition sends neither.
  s.collectingText = true;
  s.collectedText.clear();
  // Typing an a commits "a" during this call, so key 0x41 is posted and then character 0x61. A key
  // taken into a composition is filtered and leaves no text, so nothing is sent. An arrow key that
  // is not filtered sends its key message alone.
  const bool filtered = s.im != nullptr && gtk_im_context_filter_keypress(s.im, event);
  s.collectingText = false;
  const int key = VirtualKeyOf(event->keyval);
  if (key != 0 && (!filtered || !s.collectedText.empty())) s.Post(msg::kKeyDown, static_cast<std::uintptr_t>(key), 0);
  PostText(s, s.collectedText);
  s.collectedText.clear();
  return TRUE;
}

gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  // The input method gets releases as well, to keep track of its key state; no message is posted
  // for them.
  if (s.im != nullptr) gtk_im_context_filter_keypress(s.im, event);
  return TRUE;
}

gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  if (s.im != nullptr) gtk_im_context_focus_in(s.im);
  // Popups are left out because for them a kActivate of 0 means a press outside, which a mere
  // focus change is not.
  if (!s.popup) s.Post(msg::kActivate, 1, 0);
  return FALSE;
}

gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  if (s.im != nullptr) gtk_im_context_focus_out(s.im);
  if (!s.popup) s.Post(msg::kActivate, 0, 0);
  return FALSE;
}

// Takes over the position and size reported by the host and posts what changed. A report that
// merely confirms SetBounds normally equals the cached bounds, so it posts nothing.
gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  bool moved = false;
  bool resized = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.destroyed) return FALSE;
    const Rect now{event->x, event->y, event->x + event->width, event->y + event->height};
    if (s.requestedAt != 0) {
      if (now == s.requested) {
        // The request is done: what the host reports from here on is a move of its own (a
        // drag by the caption or the size box), never a stale report.
        s.requestedAt = 0;
      } else if (g_get_monotonic_time() - s.requestedAt < kStaleReportMicroseconds) {
        return FALSE;
      }
    }
    moved = now.left != s.bounds.left || now.top != s.bounds.top;
    resized = now.width() != s.bounds.width() || now.height() != s.bounds.height();
    // A new size means a new buffer, so the whole window has to be painted.
    if (resized) s.dirty = {0, 0, now.width(), now.height()};
    s.bounds = now;
  }
  // From here on the mutex is free, which ApplyShape depends on because it locks the same one.
  if (moved) s.Post(msg::kMove, 0, PackPoint({event->x, event->y}));
  if (resized) {
    ApplyShape(s);
    s.Post(msg::kSize, kSizeRestored, PackPoint({event->width, event->height}));
  }
  return FALSE;
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) == 0) return FALSE;
  const bool iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  bool cached = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // SetMinimized stores the state before it asks GTK, so the echo of the program's own request
    // matches and posts nothing. The cached value is read here and not changed.
    cached = s.minimized;
  }
  // The desktop minimised or restored the window itself (its task bar): the window hears it
  // as the system command, so its owned windows follow.
  if (iconified != cached) s.Post(msg::kSysCommand, iconified ? syscmd::kMinimize : syscmd::kRestore, 0);
  return FALSE;
}

gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  // Done on the map event because a grab fails on a window that is not yet viewable. If it fails,
  // grabbed stays false and the next mapping tries again.
  if (s.popup && !s.grabbed) {
    // The grab routes presses outside every window of the program to the popup, which then
    // hears that it was pressed outside.
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    // With owner events on (TRUE), presses on the program's other windows still go to those
    // windows, where TellPopupsOfPress deals with them.
    s.grabbed = gdk_seat_grab(seat, gtk_widget_get_window(widget), GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr,
                              nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS;
  }
  return FALSE;
}

gboolean OnUnmapped(GtkWidget*, GdkEvent*, gpointer data) {
  ReleaseGrab(*static_cast<Shared*>(data));
  return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<Shared*>(data)->Post(msg::kSysCommand, syscmd::kClose, 0);
  // Stops GTK from destroying the widget by itself. Closing is merely requested, and the widget
  // stays until Destroy is called.
  return TRUE;
}

void OnDestroyed(GtkWidget*, gpointer data) {
  auto& s = *static_cast<Shared*>(data);
  // The grab is released while the widget pointer is still set. After that the null widget makes
  // work still in the queue skip this window, and leaving the list keeps other windows from
  // reaching it.
  ReleaseGrab(s);
  if (s.im != nullptr) {
    gtk_im_context_set_client_window(s.im, nullptr);
    g_object_unref(s.im);
    s.im = nullptr;
  }
  s.widget = nullptr;
  std::erase(LiveWindows(), &s);
}

// Drops the widget's reference, which may be the last one and then frees the record.
void DeleteSharedRef(gpointer data) { delete static_cast<std::shared_ptr<Shared>*>(data); }

// The GDK edge of a hit:: sizing answer; nothing for another answer.
std::optional<GdkWindowEdge> GdkEdge(int edge) {
  switch (edge) {
    case hit::kLeft:
      return GDK_WINDOW_EDGE_WEST;
    case hit::kRight:
      return GDK_WINDOW_EDGE_EAST;
    case hit::kTop:
      return GDK_WINDOW_EDGE_NORTH;
    case hit::kBottom:
      return GDK_WINDOW_EDGE_SOUTH;
    case hit::kTopLeft:
      return GDK_WINDOW_EDGE_NORTH_WEST;
    case hit::kTopRight:
      return GDK_WINDOW_EDGE_NORTH_EAST;
    case hit::kBottomLeft:
      return GDK_WINDOW_EDGE_SOUTH_WEST;
    case hit::kBottomRight:
      return GDK_WINDOW_EDGE_SOUTH_EAST;
    default:
      return std::nullopt;
  }
}

template <class Handler>
void Connect(GtkWidget* widget, const char* signal, Handler handler, Shared* s) {
  // The cast hides the handler's type, so its parameters must be checked by hand against the
  // signal. The plain pointer stays valid through the reference stored on the widget.
  g_signal_connect(widget, signal, G_CALLBACK(handler), s);
}

// Makes the GTK window of `s`. The GTK thread.
void MakeWidget(const std::shared_ptr<Shared>& shared, const NativeWindowParams& params,
                const std::shared_ptr<Shared>& owner) {
  Shared& s = *shared;
  Rect bounds;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.destroyed) return;
    bounds = s.bounds;
  }
  // A topmost window that takes no input is a tooltip: above everything, managed by nobody.
  const bool tooltip = params.inputless && params.topmost;
  const bool unmanaged = params.popup || tooltip || params.noActivate;
  GtkWidget* widget = gtk_window_new(unmanaged ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  s.widget = widget;
  GtkWindow* window = GTK_WINDOW(widget);
  // The window lives while its widget does: the widget holds a reference for the handlers.
  g_object_set_data_full(G_OBJECT(widget), "kestro-window", new std::shared_ptr<Shared>(shared), DeleteSharedRef);
  gtk_window_set_decorated(window, FALSE);
  gtk_widget_set_app_paintable(widget, TRUE);
  GdkScreen* screen = gtk_widget_get_screen(widget);
  if (gdk_screen_is_composited(screen) && gdk_screen_get_rgba_visual(screen) != nullptr) {
    gtk_widget_set_visual(widget, gdk_screen_get_rgba_visual(screen));
  }
  gtk_window_set_title(window, platform::ansi::ToUtf8(params.title).c_str());
  gtk_window_move(window, bounds.left, bounds.top);
  gtk_window_set_default_size(window, std::max(1, bounds.width()), std::max(1, bounds.height()));
  gtk_window_resize(window, std::max(1, bounds.width()), std::max(1, bounds.height()));
  gtk_window_set_keep_above(window, params.topmost);
  if (params.inputless || params.noActivate) gtk_window_set_accept_focus(window, FALSE);
  if (tooltip) {
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_TOOLTIP);
  } else if (params.popup) {
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_POPUP_MENU);
  } else if (params.toolWindow) {
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
  }
  if (owner != nullptr && owner->widget != nullptr) gtk_window_set_transient_for(window, GTK_WINDOW(owner->widget));
  gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                    GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                    GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
  Connect(widget, "draw", OnDraw, &s);
  Connect(widget, "motion-notify-event", OnMotion, &s);
  Connect(widget, "leave-notify-event", OnLeave, &s);
  Connect(widget, "button-press-event", OnButtonPress, &s);
  Connect(widget, "button-release-event", OnButtonRelease, &s);
  Connect(widget, "scroll-event", OnScroll, &s);
  Connect(widget, "key-press-event", OnKeyPress, &s);
  Connect(widget, "key-release-event", OnKeyRelease, &s);
  Connect(widget, "focus-in-event", OnFocusIn, &s);
  Connect(widget, "focus-out-event", OnFocusOut, &s);
  Connect(widget, "configure-event", OnConfigure, &s);
  Connect(widget, "window-state-event", OnWindowState, &s);
  Connect(widget, "map-event", OnMapped, &s);
  Connect(widget, "unmap-event", OnUnmapped, &s);
  Connect(widget, "delete-event", OnDelete, &s);
  Connect(widget, "destroy", OnDestroyed, &s);
  gtk_widget_realize(widget);
  s.im = gtk_im_multicontext_new();
  gtk_im_context_set_client_window(s.im, gtk_widget_get_window(widget));
  g_signal_connect(s.im, "commit", G_CALLBACK(OnCommit), &s);
  LiveWindows().push_back(&s);
  ApplyShape(s);
  StackBelowItsWindow(s);
}

class GtkNativeWindow : public NativeWindow {
 public:
  // The fields are filled without locks because no other thread knows the record until RunOnGtk
  // hands it over. On another thread this returns before the widget exists, and later setters
  // queue up behind its creation.
  GtkNativeWindow(const NativeWindowParams& params, NativeWindowDelegate& delegate)
      : shared_(std::make_shared<Shared>()) {
    Shared& s = *shared_;
    s.delegate = &delegate;
    s.bounds = params.bounds;
    s.topmost = params.topmost;
    s.title = params.title;
    s.popup = params.popup;
    s.inputless = params.inputless;
    s.doubleClicks = params.doubleClicks;
    std::shared_ptr<Shared> owner;
    // The cast gives null for a null owner, which leaves the window without one. The strong
    // reference captured below keeps the owner's record until MakeWidget has used it.
    if (auto* ownerWindow = dynamic_cast<GtkNativeWindow*>(params.owner)) owner = ownerWindow->shared_;
    s.owner = owner;
    if (auto* window = dynamic_cast<GtkNativeWindow*>(params.companionOf)) s.companionOf = window->shared_;
    RunOnGtk([shared = shared_, params, owner] { MakeWidget(shared, params, owner); });
  }

  ~GtkNativeWindow() override { Destroy(); }

  Rect Bounds() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->bounds;
  }
  void SetBounds(const Rect& bounds) override {
    const Rect clean{bounds.left, bounds.top, std::max(bounds.left, bounds.right), std::max(bounds.top, bounds.bottom)};
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      if (clean.width() != shared_->bounds.width() || clean.height() != shared_->bounds.height()) {
        shared_->dirty = {0, 0, clean.width(), clean.height()};
      }
      shared_->bounds = clean;
      shared_->requested = clean;
      shared_->requestedAt = g_get_monotonic_time();
    }
    OnGtk([clean](Shared& s) {
      gtk_window_move(GTK_WINDOW(s.widget), clean.left, clean.top);
      gtk_window_resize(GTK_WINDOW(s.widget), std::max(1, clean.width()), std::max(1, clean.height()));
      ApplyShape(s);
    });
  }
  bool IsVisible() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->visible;
  }
  void SetVisible(bool visible, bool activate) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      if (visible && !shared_->visible) shared_->dirty = {0, 0, shared_->bounds.width(), shared_->bounds.height()};
      shared_->visible = visible;
    }
    OnGtk([activate](Shared& s) {
      // The host follows the latest request: a window shown and hidden again before the GTK
      // thread got to it (as a window is to lay it out) never reaches the screen.
      bool visible = false;
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        visible = s.visible;
      }
      if (!visible) {
        gtk_widget_hide(s.widget);
        return;
      }
      // A window is mapped on top: the windows it owns come above it again before anyone
      // sees it above them.
      const ServerGrab grab;
      const bool wasShown = gtk_widget_get_mapped(s.widget);
      gtk_window_set_focus_on_map(GTK_WINDOW(s.widget), activate);
      gtk_widget_show(s.widget);
      if (activate) gtk_window_present(GTK_WINDOW(s.widget));
      if (activate || !wasShown) RaiseFamily(s);
      StackBelowItsWindow(s);
      KeepCompanionsBelow(s);
    });
  }
  bool IsMinimized() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->minimized;
  }
  void SetMinimized(bool minimized) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      if (shared_->minimized && !minimized) {
        shared_->dirty = {0, 0, shared_->bounds.width(), shared_->bounds.height()};
      }
      shared_->minimized = minimized;
    }
    OnGtk([minimized](Shared& s) {
      if (minimized) {
        gtk_window_iconify(GTK_WINDOW(s.widget));
      } else {
        gtk_window_deiconify(GTK_WINDOW(s.widget));
      }
    });
  }
  bool IsTopmost() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->topmost;
  }
  void SetTopmost(bool topmost) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      shared_->topmost = topmost;
    }
    OnGtk([topmost](Shared& s) {
      gtk_window_set_keep_above(GTK_WINDOW(s.widget), topmost);
      RaiseWithOwned(s);
    });
  }
  void Raise() override {
    OnGtk([](Shared& s) { RaiseWithOwned(s); });
  }
  std::string Title() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->title;
  }
  void SetTitle(std::string_view ansi) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      shared_->title = ansi;
    }
    OnGtk([utf8 = platform::ansi::ToUtf8(ansi)](Shared& s) { gtk_window_set_title(GTK_WINDOW(s.widget), utf8.c_str()); });
  }
  void SetRoundCorner(Size round) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      const Size clean{std::max(0, round.cx), std::max(0, round.cy)};
      if (shared_->destroyed || clean == shared_->round) return;
      shared_->round = clean;
    }
    OnGtk([](Shared& s) { ApplyShape(s); });
  }
  Size RoundCorner() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->round;
  }
  void MakeInvisible() override {
    RunOnGtk([shared = shared_] {
      shared->invisible = true;
      shared->inputless = true;
      ApplyShape(*shared);
    });
  }
  void Invalidate(const Rect& rect) override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    const Rect inside = rect.Intersect({0, 0, shared_->bounds.width(), shared_->bounds.height()});
    shared_->dirty = shared_->dirty.Union(inside);
  }
  bool Update() override {
    Shared& s = *shared_;
    Rect dirty;
    Size size;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.destroyed || !s.visible || s.minimized || s.dirty.empty()) return false;
      dirty = s.dirty;
      s.dirty = {};
      size = {s.bounds.width(), s.bounds.height()};
    }
    NativeWindowDelegate* delegate = nullptr;
    {
      std::lock_guard<std::mutex> lock(s.delegateMutex);
      delegate = s.delegate;
    }
    if (delegate == nullptr) return false;
    {
      std::lock_guard<std::mutex> lock(s.bufferMutex);
      if (s.buffer == nullptr || cairo_image_surface_get_width(s.buffer) != size.cx ||
          cairo_image_surface_get_height(s.buffer) != size.cy) {
        if (s.buffer != nullptr) cairo_surface_destroy(s.buffer);
        s.buffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx, size.cy);
        dirty = {0, 0, size.cx, size.cy};
      }
      render_detail::CairoPainter painter(s.buffer, dirty);
      delegate->PaintNative(painter);
    }
    OnGtk([dirty](Shared& window) {
      gtk_widget_queue_draw_area(window.widget, dirty.left, dirty.top, dirty.width(), dirty.height());
    });
    return true;
  }
  void BeginMoveDrag(Point) override {
    OnGtk([](Shared& s) {
      if (s.pressTime == 0) return;
      gtk_window_begin_move_drag(GTK_WINDOW(s.widget), GDK_BUTTON_PRIMARY, static_cast<gint>(s.pressRootX),
                                 static_cast<gint>(s.pressRootY), s.pressTime);
    });
  }
  void BeginResizeDrag(Point, int edge) override {
    const std::optional<GdkWindowEdge> gdkEdge = GdkEdge(edge);
    if (!gdkEdge) return;
    OnGtk([edge = *gdkEdge](Shared& s) {
      if (s.pressTime == 0) return;
      gtk_window_begin_resize_drag(GTK_WINDOW(s.widget), edge, GDK_BUTTON_PRIMARY, static_cast<gint>(s.pressRootX),
                                   static_cast<gint>(s.pressRootY), s.pressTime);
    });
  }
  void SetSizeLimits(Size minimum, Size maximum) override {
    OnGtk([minimum, maximum](Shared& s) {
      GdkGeometry limits{};
      limits.min_width = std::max(1, minimum.cx);
      limits.min_height = std::max(1, minimum.cy);
      limits.max_width = maximum.cx > 0 ? std::max(maximum.cx, limits.min_width) : G_MAXSHORT;
      limits.max_height = maximum.cy > 0 ? std::max(maximum.cy, limits.min_height) : G_MAXSHORT;
      gtk_window_set_geometry_hints(GTK_WINDOW(s.widget), nullptr, &limits,
                                    static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    });
  }
  void Destroy() override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      shared_->destroyed = true;
      shared_->visible = false;
    }
    {
      std::lock_guard<std::mutex> lock(shared_->delegateMutex);
      shared_->delegate = nullptr;
    }
    RunOnGtk([shared = shared_] {
      if (shared->widget != nullptr) gtk_widget_destroy(shared->widget);
    });
  }

 private:
  // Runs `work` with the window's GTK part on the GTK thread, unless it is gone by then.
  template <class Work>
  void OnGtk(Work work) {
    // The closure holds the record, so it can run after the window object has been deleted. The
    // widget is tested when the work runs, not when it is queued, as it may be created or
    // destroyed in between.
    RunOnGtk([shared = shared_, work = std::move(work)] {
      if (shared->widget != nullptr) work(*shared);
    });
  }

  std::shared_ptr<Shared> shared_;
};

}  // namespace

std::unique_ptr<NativeWindow> CreateGtkWindow(const NativeWindowParams& params, NativeWindowDelegate& delegate) {
  return std::make_unique<GtkNativeWindow>(params, delegate);
}

}  // namespace ui::gtk_backend
