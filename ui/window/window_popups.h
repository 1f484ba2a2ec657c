// The popups a window keeps beside itself: its drop shadow (a companion window just below it,
// drawn from the skin's shadowimage, where the desktop composites), its tooltip, and the popup
// an open overlay (a combo's drop list) shows in, so that a small window does not cut it.
// One part of the window, alive as long as the window object; it reaches the window through
// its public operations only. The UI thread, except Invalidate.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "ui/backend.h"
#include "ui/control.h"
#include "ui/message_loop.h"

namespace ui {

class PopupSurface;
class Window;

class WindowPopups {
 public:
  // The timer that shows a tooltip runs for the window's loop client with no control; its
  // id is the window's own.
  static constexpr std::uintptr_t kTooltipTimer = 0x7FFF7001;

  // `windowId`: the window's id in the window registry.
  WindowPopups(Window& window, std::uint64_t windowId);
  ~WindowPopups();
  WindowPopups(const WindowPopups&) = delete;
  WindowPopups& operator=(const WindowPopups&) = delete;

  // The window's native window is there: popups may show from now on. `timers` is the loop
  // client the tooltip timer runs for.
  void Open(std::shared_ptr<MessageLoop> loop, LoopClient& timers);
  // Makes the drop shadow, when the skin has one and the desktop composites; `owner` is the
  // owner window's native window (null: none).
  void CreateShadow(NativeWindow* owner);
  // The window goes: every popup is dropped and none shows again.
  void Close();

  // Puts the shadow and the overlay's popup where the window and its overlay now are (the
  // overlay's popup made when there is none yet), hidden while the window is.
  void Sync();
  // Paints what was invalidated; true when anything painted.
  bool Update();
  // Window pixels the overlay's popup repaints at the next Update. Any thread.
  void Invalidate(const Rect& rect);
  // The shadow, if any, shown below the window as it is now placed.
  void ShowShadowBelow();

  // The pointer is over `hot` now (null: no control): the tooltip shown goes, and one for
  // `hot` is due after a while.
  void HoverChanged(Control* hot);
  // The tooltip timer elapsed: shows the due tooltip beside the pointer.
  void ShowTooltip();
  void HideTooltip();
  // The tooltip now shown; empty when none.
  std::string ShownToolTip() const;
  // `control` leaves the tree: no tooltip is due for it any more. Under the tree lock.
  void Forget(const Control& control);

 private:
  void MakeOverlayPopup();
  void OverlayInput(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

  Window& window_;
  const std::uint64_t windowId_;
  std::shared_ptr<MessageLoop> loop_;
  LoopClient* timers_ = nullptr;
  bool open_ = false;
  std::unique_ptr<PopupSurface> shadow_;
  std::unique_ptr<PopupSurface> tooltip_;
  std::string tooltipText_;
  Control* tooltipFor_ = nullptr;  // under the tree lock: the hot control whose tooltip is due or shown
  std::unique_ptr<PopupSurface> overlayPopup_;
  Point overlayOrigin_;  // the overlay popup's top-left corner, window pixels
  std::mutex dirtyMutex_;
  Rect overlayDirty_;  // guarded by dirtyMutex_: window pixels the overlay popup repaints
};

}  // namespace ui
