#include "window/window_popups.h"

#include <algorithm>
#include <utility>

#include "ui/container.h"
#include "ui/render.h"
#include "ui/window.h"
#include "window/popup_surface.h"
#include "window/window_registry.h"

namespace ui {

namespace {

// Hover this long over a control with a tooltip shows it.
constexpr std::uint32_t kTooltipDelayMs = 500;
constexpr Color kTooltipBackground = 0xFFFFFFE1;
constexpr Color kTooltipBorder = 0xFF767676;
constexpr Color kTooltipText = 0xFF000000;
constexpr Rect kTooltipPadding{6, 4, 6, 4};
constexpr int kTooltipMaxWidth = 360;
// Below the pointer, clear of a usual pointer shape.
constexpr int kTooltipBelowPointer = 20;

Rect Inflate(const Rect& rect, const Rect& by) {
  return {rect.left - by.left, rect.top - by.top, rect.right + by.right, rect.bottom + by.bottom};
}

}  // namespace

WindowPopups::WindowPopups(Window& window, std::uint64_t windowId) : window_(window), windowId_(windowId) {}

WindowPopups::~WindowPopups() = default;

void WindowPopups::Open(std::shared_ptr<MessageLoop> loop, LoopClient& timers) {
  loop_ = std::move(loop);
  timers_ = &timers;
  open_ = true;
}

void WindowPopups::CreateShadow(NativeWindow* owner) {
  const WindowSkin& skin = window_.Skin();
  if (skin.shadowImage.empty() || !CurrentBackend().Composited()) return;
  PopupSurface::Params params;
  params.owner = owner;
  params.companionOf = window_.Native();
  shadow_ = std::make_unique<PopupSurface>(params, [this](Painter& painter) {
    const WindowSkin& skin = window_.Skin();
    std::optional<ImageSpec> image = ParseImageSpec(skin.shadowImage);
    if (!image || image->empty()) return;
    if (image->corner == Rect{}) image->corner = skin.shadowCorner;
    const Rect bounds = shadow_->Bounds();
    const Rect all{0, 0, bounds.width(), bounds.height()};
    painter.DrawImage(all, *image, window_.SkinFolder());
    // The window's own area stays clear, so that the shadow never tints what the window leaves
    // translucent; the corners its rounded region cuts off show the shadow.
    painter.ClearWindowArea(all.Deflate(skin.shadowCorner), skin.roundCorner);
  });
}

void WindowPopups::Close() {
  open_ = false;
  shadow_.reset();
  tooltip_.reset();
  overlayPopup_.reset();
  TreeLock lock(TreeMutex());
  tooltipFor_ = nullptr;
}

void WindowPopups::ShowShadowBelow() {
  if (shadow_ != nullptr) shadow_->ShowAt(Inflate(window_.Native()->Bounds(), window_.Skin().shadowCorner));
}

void WindowPopups::Sync() {
  NativeWindow& native = *window_.Native();
  const bool shown = native.IsVisible() && !native.IsMinimized();
  if (shadow_ != nullptr) {
    if (shown) {
      ShowShadowBelow();
    } else {
      shadow_->Hide();
    }
  }
  if (!shown) HideTooltip();
  TreeLock lock(TreeMutex());
  Control* overlay = window_.Overlay();
  if (overlay != nullptr && shown && overlayPopup_ == nullptr) MakeOverlayPopup();
  if (overlayPopup_ != nullptr) {
    if (overlay == nullptr || !shown) {
      overlayPopup_->Hide();
      return;
    }
    const Rect place = overlay->Position();
    const Rect bounds = native.Bounds();
    if (place.left != overlayOrigin_.x || place.top != overlayOrigin_.y) overlayPopup_->Invalidate();
    overlayOrigin_ = {place.left, place.top};
    overlayPopup_->ShowAt(place.Offset(bounds.left, bounds.top));
  }
}

bool WindowPopups::Update() {
  Rect dirty;
  {
    std::lock_guard<std::mutex> lock(dirtyMutex_);
    std::swap(dirty, overlayDirty_);
  }
  bool painted = false;
  if (overlayPopup_ != nullptr) {
    if (!dirty.empty()) overlayPopup_->Invalidate(dirty.Offset(-overlayOrigin_.x, -overlayOrigin_.y));
    painted = overlayPopup_->Update() || painted;
  }
  for (PopupSurface* surface : {shadow_.get(), tooltip_.get()}) {
    if (surface != nullptr) painted = surface->Update() || painted;
  }
  return painted;
}

void WindowPopups::Invalidate(const Rect& rect) {
  std::lock_guard<std::mutex> lock(dirtyMutex_);
  overlayDirty_ = overlayDirty_.Union(rect);
}

void WindowPopups::MakeOverlayPopup() {
  if (!open_ || overlayPopup_ != nullptr) return;
  PopupSurface::Params params;
  params.owner = window_.Native();
  params.takesInput = true;
  params.topmost = true;
  // The host's input arrives on its own threads; the window handles it on its UI thread, while
  // it is live (and this part with it).
  const std::uint64_t id = windowId_;
  overlayPopup_ = std::make_unique<PopupSurface>(
      params,
      [this](Painter& painter) {
        TreeLock lock(TreeMutex());
        if (Control* overlay = window_.Overlay()) overlay->Paint(*OffsetPainter(painter, overlayOrigin_));
      },
      [this, id, loop = loop_](std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
        loop->PostTask([this, id, message, wParam, lParam] {
          if (window_registry::Live(id) != nullptr) OverlayInput(message, wParam, lParam);
        });
      });
  overlayPopup_->Invalidate();
}

void WindowPopups::OverlayInput(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case msg::kMouseMove:
    case msg::kLButtonDown:
    case msg::kLButtonUp:
    case msg::kLButtonDblClk:
    case msg::kMouseWheel: {
      // The popup's points become the window's: the overlay lives in window coordinates.
      const Point at = UnpackPoint(lParam);
      window_.HandleMessage(message, wParam, PackPoint({at.x + overlayOrigin_.x, at.y + overlayOrigin_.y}));
      return;
    }
    default:
      return;
  }
}

void WindowPopups::HoverChanged(Control* hot) {
  HideTooltip();
  tooltipFor_ = hot != nullptr && !hot->ToolTip().empty() ? hot : nullptr;
  if (tooltipFor_ != nullptr) loop_->SetTimer(timers_, nullptr, kTooltipTimer, kTooltipDelayMs);
}

void WindowPopups::ShowTooltip() {
  loop_->KillTimer(timers_, nullptr, kTooltipTimer);
  TreeLock lock(TreeMutex());
  if (tooltipFor_ == nullptr || !open_) return;
  tooltipText_ = tooltipFor_->ToolTip();
  if (tooltipText_.empty()) return;
  const FontSpec font = window_.Font(-1);
  const Size text = window_.MeasureTextBlock(tooltipText_, font, kTooltipMaxWidth, kAlignLeft | kWordBreak, false);
  const Size size{text.cx + kTooltipPadding.left + kTooltipPadding.right,
                  text.cy + kTooltipPadding.top + kTooltipPadding.bottom};
  const Rect screen = CurrentBackend().ScreenRect();
  const Point pointer = CurrentBackend().CursorPosition();
  const int left = std::clamp(pointer.x, screen.left, std::max(screen.left, screen.right - size.cx));
  int top = pointer.y + kTooltipBelowPointer;
  if (top + size.cy > screen.bottom) top = pointer.y - size.cy - 4;
  if (tooltip_ == nullptr) {
    PopupSurface::Params params;
    params.owner = window_.Native();
    params.topmost = true;
    tooltip_ = std::make_unique<PopupSurface>(params, [this](Painter& painter) {
      const Rect bounds = tooltip_->Bounds();
      const Rect all{0, 0, bounds.width(), bounds.height()};
      painter.FillRect(all, kTooltipBackground);
      painter.DrawBorder(all, 1, kTooltipBorder, {});
      painter.DrawText(all.Deflate(kTooltipPadding), tooltipText_, window_.Font(-1), kTooltipText,
                       kAlignLeft | kWordBreak);
    });
  }
  tooltip_->ShowAt({left, top, left + size.cx, top + size.cy});
  tooltip_->Invalidate();
}

void WindowPopups::HideTooltip() {
  if (loop_ != nullptr) loop_->KillTimer(timers_, nullptr, kTooltipTimer);
  if (tooltip_ != nullptr) tooltip_->Hide();
  tooltipText_.clear();
}

std::string WindowPopups::ShownToolTip() const {
  return tooltip_ != nullptr && tooltip_->IsShown() ? tooltipText_ : std::string();
}

void WindowPopups::Forget(const Control& control) {
  for (const Control* c = tooltipFor_; c != nullptr; c = c->Parent()) {
    if (c == &control) {
      tooltipFor_ = nullptr;
      return;
    }
  }
}

}  // namespace ui
