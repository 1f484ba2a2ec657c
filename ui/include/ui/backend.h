// What a window needs of the host's window system: native windows, the work area, the
// clipboard and a way to sleep and wake the UI loop. One backend serves the process, chosen
// once by CurrentBackend(): the headless one (windows with real geometry, painted into
// off-screen canvases, input injected by tests) or a desktop one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/geometry.h"
#include "ui/painter.h"

namespace ui {

// The window a native window carries. The backend calls it from the threads noted.
class NativeWindowDelegate {
 public:
  virtual ~NativeWindowDelegate() = default;
  // Queues a message (input, a size or move made by the host) for the window's UI thread.
  // Any thread.
  virtual void PostNativeMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
  // Paints the window's content; the painter is clipped to what needs painting. UI thread.
  virtual void PaintNative(Painter& painter) = 0;
  // The host shows the painted content for the first time. Once per window; any thread.
  virtual void FirstFrameShown() {}
};

// One top-level window of the host. Every method is safe from any thread except Update.
// Coordinates: bounds are screen pixels; invalidated areas are window pixels.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;  // destroys the window if Destroy was not called

  virtual Rect Bounds() const = 0;
  virtual void SetBounds(const Rect& bounds) = 0;
  virtual bool IsVisible() const = 0;
  // Shows or hides; a shown window with `activate` comes to the top of its band.
  virtual void SetVisible(bool visible, bool activate) = 0;
  virtual bool IsMinimized() const = 0;
  virtual void SetMinimized(bool minimized) = 0;
  virtual bool IsTopmost() const = 0;
  virtual void SetTopmost(bool topmost) = 0;
  // Brings the window to the top of its band (topmost or not); its owned windows stay above it.
  virtual void Raise() = 0;
  virtual std::string Title() const = 0;  // ANSI
  virtual void SetTitle(std::string_view ansi) = 0;
  // Shapes the window with rounded corners of radii `round` (none for 0,0).
  virtual void SetRoundCorner(Size round) = 0;
  // From now on the window shows nothing and takes no pointer input, on any desktop, with a
  // compositor or without: a frame that exists only to own things (a `bktrans` skin).
  virtual void MakeInvisible() = 0;
  virtual Size RoundCorner() const = 0;
  // Marks `rect` (window pixels) for repainting.
  virtual void Invalidate(const Rect& rect) = 0;
  // Paints what was invalidated through the delegate, if the window is shown; true when it
  // painted. The window's UI thread only.
  virtual bool Update() = 0;
  // Lets the pointer move the window while the left button stays down (a caption drag),
  // starting from `point` (window pixels).
  virtual void BeginMoveDrag(Point point) = 0;
  // Lets the pointer move the edge or corner `edge` (a hit:: sizing answer) while the left
  // button stays down, starting from `point` (window pixels); the size stays within the limits.
  virtual void BeginResizeDrag(Point point, int edge) = 0;
  // The smallest and largest size the host may give the window (0 in a dimension: no limit).
  virtual void SetSizeLimits(Size minimum, Size maximum) = 0;
  // Removes the window from the screen; it answers its last state afterwards.
  virtual void Destroy() = 0;
};

struct NativeWindowParams {
  std::string title;  // ANSI
  Rect bounds;
  NativeWindow* owner = nullptr;  // stays below the new window
  // The window this one stands directly below, always: when this one is shown and whenever
  // that one is shown, raised or restacked, also with its owner (a drop shadow under its
  // window). Null: it is stacked on its own.
  NativeWindow* companionOf = nullptr;
  bool topmost = false;
  bool toolWindow = false;
  bool doubleClicks = false;  // a second press soon after the first is a double click
  // A popup (menu): when the pointer is pressed anywhere outside it, the backend posts it
  // activate (0x0006) with wParam 0, and the popup closes itself.
  bool popup = false;
  // The pointer passes through it to what lies below (a drop shadow, a tooltip).
  bool inputless = false;
  // It never takes the activation or the keyboard, even when pressed (a drop list).
  bool noActivate = false;
};

// A notification-area icon. Mouse messages reach `owner` through PostNativeMessage as
// `message`, with wParam = the icon id and lParam = the mouse message (0x201 left button
// down, 0x203 left double click, 0x205 right button up).
struct TrayIconParams {
  std::uint32_t iconId = 0;
  std::string iconFile;  // host path of the icon's PNG
  std::string tip;       // ANSI
  NativeWindowDelegate* owner = nullptr;
  std::uint32_t message = 0;
};

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;  // removes the icon
  virtual void SetTip(std::string_view ansi) = 0;
};

// Sleeps and wakes one UI loop. Wait and Wake are safe from any thread.
class LoopWaiter {
 public:
  virtual ~LoopWaiter() = default;
  // Sleeps until Wake or until `milliseconds` of scaled time pass (0xFFFFFFFF: no limit). A
  // Wake that came while nobody slept ends the next Wait at once.
  virtual void Wait(std::uint32_t milliseconds) = 0;
  virtual void Wake() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view Name() const = 0;
  // A new native window, hidden, at params.bounds. Never null. Any thread.
  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowParams& params,
                                                           NativeWindowDelegate& delegate) = 0;
  // The screen less its task bars, screen pixels.
  virtual Rect WorkArea() const = 0;
  // The whole (primary) screen, screen pixels. Any thread.
  virtual Rect ScreenRect() const = 0;
  // Where the pointer is, screen pixels (menus open there). Any thread.
  virtual Point CursorPosition() const = 0;
  // Puts ANSI text on the clipboard; false when the host refuses. Any thread.
  virtual bool SetClipboardText(std::string_view ansi) = 0;
  // The clipboard's text as ANSI; nothing when it holds no text. Any thread.
  virtual std::optional<std::string> ClipboardText() const = 0;
  // A waiter for one UI loop.
  virtual std::unique_ptr<LoopWaiter> CreateWaiter() = 0;
  // A notification-area icon; null when the desktop has none (the program keeps working
  // without it). Any thread.
  virtual std::unique_ptr<TrayIcon> CreateTrayIcon(const TrayIconParams& params) = 0;
  // True when the desktop composites windows, so drop shadows with alpha can be drawn.
  virtual bool Composited() const = 0;
  // Asks the user for a folder with the desktop's folder picker titled `title` (ANSI), over
  // `owner` (may be null). `done` gets the chosen folder (ANSI host path) or nothing when the
  // user cancelled, once, on any thread; the call itself returns at once.
  virtual void PickFolder(NativeWindow* owner, std::string_view title,
                          std::function<void(std::optional<std::string>)> done) = 0;
};

// The process's backend, chosen at the first call: headless when KESTRO_UI=headless or when
// no display is reachable. Any thread.
Backend& CurrentBackend();

}  // namespace ui
