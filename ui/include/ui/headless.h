// The headless backend: windows are objects with real geometry and z-order on a 1920 x 1080
// screen, each painted into an off-screen canvas whenever its UI loop goes idle, exactly
// where a desktop would repaint; input is injected (by the UI driver) at window points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"
#include "ui/render.h"

namespace ui {

class HeadlessBackend : public Backend {
 public:
  static constexpr Size kScreen{1920, 1080};

  HeadlessBackend();
  ~HeadlessBackend() override;

  // The process's headless backend; null when CurrentBackend() is another one.
  static HeadlessBackend* Get();

  std::string_view Name() const override;
  std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowParams& params,
                                                   NativeWindowDelegate& delegate) override;
  Rect WorkArea() const override;
  // The screen is kScreen; the work area is all of it.
  Rect ScreenRect() const override;
  // The last point input was injected at (screen pixels), or what SetCursorPosition set.
  Point CursorPosition() const override;
  void SetCursorPosition(Point screenPoint);
  bool SetClipboardText(std::string_view ansi) override;
  std::optional<std::string> ClipboardText() const override;
  std::unique_ptr<LoopWaiter> CreateWaiter() override;
  // The headless screen always has a notification area.
  std::unique_ptr<TrayIcon> CreateTrayIcon(const TrayIconParams& params) override;
  // False unless a test says otherwise: the headless desktop has no compositor, so windows
  // show no drop shadow.
  bool Composited() const override;
  void SetComposited(bool composited);
  // The picker answers at once what SetFolderPickerAnswer set (nothing: cancelled).
  void PickFolder(NativeWindow* owner, std::string_view title,
                  std::function<void(std::optional<std::string>)> done) override;
  void SetFolderPickerAnswer(std::optional<std::string> folder);
  // The titles the folder picker was opened with, in order.
  std::vector<std::string> FolderPickerTitles() const;

  // Input, as the host would deliver it to `window` (one of this backend's), at window
  // points. False, delivering nothing, when the window is hidden, minimised or destroyed.
  // Any thread while the window lives; the messages are queued for its UI thread.
  bool PointerMove(NativeWindow& window, Point point);
  bool PointerDown(NativeWindow& window, Point point);
  bool PointerUp(NativeWindow& window, Point point);
  // Press, release, second press (a double click when the window takes them), release.
  bool DoubleClick(NativeWindow& window, Point point);
  // `delta`: +120 a notch away from the user.
  bool Wheel(NativeWindow& window, Point point, int delta);
  bool KeyDown(NativeWindow& window, int key);
  // One character message per ANSI character (two-byte characters as one message).
  bool TypeText(NativeWindow& window, std::string_view ansi);
  // A press (and release) on the empty desktop, beside every window: the shown popups hear
  // they lost the activation. Any thread.
  void PressDesktop();

  // The notification-area icons now shown, in creation order: id and tip.
  struct TrayIconState {
    std::uint32_t iconId = 0;
    std::string tip;
  };
  std::vector<TrayIconState> TrayIcons() const;
  // The mouse message `mouseMessage` (0x201, 0x203, 0x205) on the shown icon `iconId`, as
  // the host reports it to the icon's owner. False when no such icon is shown.
  bool ClickTrayIcon(std::uint32_t iconId, std::uint32_t mouseMessage);

  // The shown windows, bottom to top.
  std::vector<NativeWindow*> ZOrder() const;
  // The window's canvas as last painted; null for a window of another backend. The
  // window's UI thread.
  const Canvas* CanvasOf(const NativeWindow& window) const;
  // What the screen shows in `area` (screen pixels): the shown windows' canvases composed
  // bottom to top over a transparent desktop. The UI thread of every window shown.
  std::unique_ptr<Canvas> RenderScreen(const Rect& area) const;
};

}  // namespace ui
