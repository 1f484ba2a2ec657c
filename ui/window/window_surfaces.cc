// The popups a window keeps beside itself: its drop shadow (a companion window just below it,
// drawn from the skin's shadowimage, where the desktop composites), its tooltip, and the popup
// an open overlay (a combo's drop list) shows in, so that a small window does not cut it.
#include <algorithm>

#include "ui/render.h"
#include "ui/window.h"
#include "window/popup_surface.h"
#include "window/window_registry.h"

namespace ui {

namespace {

constexpr Color kTooltipBackground = 0xFFFFFFE1;
constexpr Color kTooltipBorder = 0xFF767676;
constexpr Color kTooltipText = 0xFF000000;
constexpr Rect kTooltipPadding{6, 4, 6, 4};
constexpr int kTooltipMaxWidth = 360;
// Below the pointer, clear of a usual pointer shape.
constexpr int kTooltipBelowPointer = 20;

// Moves each side outwards by its own amount: {100, 100, 500, 400} by {10, 10, 10, 10} gives {90,
// 90, 510, 410}.
Rect Inflate(const Rect& rect, const Rect& by) {
  return {rect.left - by.left, rect.top - by.top, rect.right + by.right, rect.bottom + by.bottom};
}

}  // namespace

void Window::CreateShadow() {
  // Without a shadow shadow_ stays null, and each later use checks for that.
  if (skin_.shadowImage.empty() || !CurrentBackend().Composited()) return;
  PopupSurface::Params params;
  params.owner = owner_ != nullptr ? owner_->Native() : nullptr;
  params.companionOf = native_.get();
  // The callback reads shadow_, which is set only once the constructor has returned, so it may run
  // only after that. It parses the skin's image at each drawing.
  shadow_ = std::make_unique<PopupSurface>(params, [this](Painter& painter) {
    std::optional<ImageSpec> image = ParseImageSpec(skin_.shadowImage);
    if (!image || image->empty()) return;
    // An image that names no corner of its own is drawn with the skin's shadow corner.
    if (image->corner == Rect{}) image->corner = skin_.shadowCorner;
    const Rect bounds = shadow_->Bounds();
    const Rect all{0, 0, bounds.width(), bounds.height()};
    painter.DrawImage(all, *image, SkinFolder());
    // The window's own area stays clear, so that the shadow never tints what the window leaves
    // translucent; the corners its rounded region cuts off show the shadow.
    painter.ClearWindowArea(all.Deflate(skin_.shadowCorner), skin_.roundCorner);
  });
}

void Window::ShowShadowBelow() {
  if (shadow_ != nullptr) shadow_->ShowAt(Inflate(native_->Bounds(), skin_.shadowCorner));
}

// Uses native_ unchecked; DoIdleWork and SetOverlay test it before calling.
void Window::SyncSurfaces() {
  const bool shown = native_->IsVisible() && !native_->IsMinimized();
  if (shadow_ != nullptr) {
    if (shown) {
      shadow_->ShowAt(Inflate(native_->Bounds(), skin_.shadowCorner));
    } else {
      shadow_->Hide();
    }
  }
  if (!shown) HideTooltip();
  TreeLock lock(TreeMutex());
  // The overlay's popup is created the first time it is needed, then kept and only hidden between
  // uses.
  if (overlay_ != nullptr && shown && overlayPopup_ == nullptr) OverlayChanged();
  if (overlayPopup_ != nullptr) {
    if (overlay_ == nullptr || !shown) {
      overlayPopup_->Hide();
      return;
    }
    const Rect place = overlay_->Position();
    const Rect bounds = native_->Bounds();
    // The popup's content was painted relative to the old origin, so a moved overlay needs all of
    // it redrawn. The comparison must come before the origin is replaced.
    if (place.left != overlayOrigin_.x || place.top != overlayOrigin_.y) overlayPopup_->Invalidate();
    overlayOrigin_ = {place.left, place.top};
    // From window to screen coordinates: an overlay at {10, 40, 110, 140} in a window at (200,
    // 100) shows at {210, 140, 310, 240}.
    overlayPopup_->ShowAt(place.Offset(bounds.left, bounds.top));
  }
}

bool Window::UpdateSurfaces() {
  Rect dirty;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Takes the collected area and leaves a fresh one, so that painting runs without the lock
    // while other threads add to the next area.
    std::swap(dirty, overlayDirty_);
  }
  bool painted = false;
  if (overlayPopup_ != nullptr) {
    // The area is in window coordinates, while the popup's start at the overlay's corner. With an
    // origin of (10, 40), {20, 50, 30, 60} becomes {10, 10, 20, 20}.
    if (!dirty.empty()) overlayPopup_->Invalidate(dirty.Offset(-overlayOrigin_.x, -overlayOrigin_.y));
    // Update stands on the left of the || so that it runs even when something was painted already;
    // the loop below relies on the same order.
    painted = overlayPopup_->Update() || painted;
  }
  for (PopupSurface* surface : {shadow_.get(), tooltip_.get()}) {
    if (surface != nullptr) painted = surface->Update() || painted;
  }
  return painted;
}

void Window::InvalidateSurfaces(const Rect& rect) {
  std::lock_guard<std::mutex> lock(mutex_);
  overlayDirty_ = overlayDirty_.Union(rect);
}

void Window::OverlayChanged() {
  if (native_ == nullptr || destroyed_ || overlayPopup_ != nullptr) return;
  {
    PopupSurface::Params params;
    params.owner = native_.get();
    params.takesInput = true;
    params.topmost = true;
    const std::uint64_t id = id_;
    const std::shared_ptr<MessageLoop> loop = loop_;
    overlayPopup_ = std::make_unique<PopupSurface>(
        params,
        [this](Painter& painter) {
          TreeLock lock(TreeMutex());
          // The overlay draws in window coordinates; the offset brings its corner to the popup's
          // own corner.
          if (overlay_ != nullptr) overlay_->Paint(*OffsetPainter(painter, overlayOrigin_));
        },
        [id, loop](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
          // The input is posted, not handled inside the popup's callback. The task carries the
          // window's id and looks it up when it runs, so input for a window destroyed in the
          // meantime is dropped.
          loop->PostTask([id, message, wParam, lParam] {
            if (Window* window = window_registry::Live(id)) window->OverlayPopupInput(message, wParam, lParam);
          });
        });
  }
  overlayPopup_->Invalidate();
}

void Window::OverlayPopupInput(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case msg::kMouseMove:
    case msg::kLButtonDown:
    case msg::kLButtonUp:
    case msg::kLButtonDblClk:
    case msg::kMouseWheel: {
      // The popup's points become the window's: the overlay lives in window coordinates.
      const Point at = UnpackPoint(lParam);
      // With an origin of (10, 40), the popup's point (5, 8) becomes the window's (15, 48).
      HandleMessage(message, wParam, PackPoint({at.x + overlayOrigin_.x, at.y + overlayOrigin_.y}));
      return;
    }
    default:
      return;
  }
}

void Window::HoverChanged(Control* hot) {
  // Stops the timer and hides the tooltip of the control just left, before a new delay may start.
  HideTooltip();
  tooltipFor_ = hot != nullptr && !hot->ToolTip().empty() ? hot : nullptr;
  if (tooltipFor_ != nullptr) loop_->SetTimer(this, nullptr, kTooltipTimer, kTooltipDelayMs);
}

void Window::ShowTooltip() {
  // Stopped at once, so that one hover shows its tooltip one time.
  loop_->KillTimer(this, nullptr, kTooltipTimer);
  TreeLock lock(TreeMutex());
  if (tooltipFor_ == nullptr || native_ == nullptr || destroyed_) return;
  // Read again because the text may have changed during the delay. The popup draws from this copy
  // and not from the control.
  tooltipText_ = tooltipFor_->ToolTip();
  if (tooltipText_.empty()) return;
  const FontSpec font = Font(-1);
  const Size text = MeasureTextBlock(tooltipText_, font, kTooltipMaxWidth, kAlignLeft | kWordBreak, false);
  const Size size{text.cx + kTooltipPadding.left + kTooltipPadding.right,
                  text.cy + kTooltipPadding.top + kTooltipPadding.bottom};
  const Rect screen = CurrentBackend().ScreenRect();
  const Point pointer = CurrentBackend().CursorPosition();
  // Keeps the tooltip inside the right edge: on a screen from 0 to 1920, a width of 200 with the
  // pointer at 1800 gives 1720. The max keeps the clamp's range valid when the tooltip is wider
  // than the screen; it then starts at the left edge.
  const int left = std::clamp(pointer.x, screen.left, std::max(screen.left, screen.right - size.cx));
  int top = pointer.y + kTooltipBelowPointer;
  // Without room below, the tooltip goes above the pointer: with the screen's bottom at 1080, the
  // pointer at 1070 and a height of 30, 1090 + 30 is too low, so top becomes 1036.
  if (top + size.cy > screen.bottom) top = pointer.y - size.cy - 4;
  if (tooltip_ == nullptr) {
    PopupSurface::Params params;
    params.owner = native_.get();
    params.topmost = true;
    tooltip_ = std::make_unique<PopupSurface>(params, [this](Painter& painter) {
      const Rect bounds = tooltip_->Bounds();
      const Rect all{0, 0, bounds.width(), bounds.height()};
      painter.FillRect(all, kTooltipBackground);
      painter.DrawBorder(all, 1, kTooltipBorder, {});
      painter.DrawText(all.Deflate(kTooltipPadding), tooltipText_, Font(-1), kTooltipText, kAlignLeft | kWordBreak);
    });
  }
  tooltip_->ShowAt({left, top, left + size.cx, top + size.cy});
  // The popup is reused, so new text has to be drawn even if place and size are unchanged.
  tooltip_->Invalidate();
}

void Window::HideTooltip() {
  // Also cancels a tooltip still waiting for its delay. After a press none appears until the
  // pointer reaches another control, since only HoverChanged starts the timer.
  if (loop_ != nullptr) loop_->KillTimer(this, nullptr, kTooltipTimer);
  if (tooltip_ != nullptr) tooltip_->Hide();
  tooltipText_.clear();
}

std::string Window::ShownToolTip() const {
  return tooltip_ != nullptr && tooltip_->IsShown() ? tooltipText_ : std::string();
}

}  // namespace ui
