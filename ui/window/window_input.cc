// Input from the host to the control tree: hot tracking, capture between press and release,
// focus on press, the overlay first, the wheel to what lies under the pointer, keys and text
// to the focused control; and the hit test that tells the host where its caption is.
#include <array>
#include <string_view>

#include "ui/container.h"
#include "ui/window.h"
#include "window/window_popups.h"

namespace ui {

namespace {

// Controls a press gives the keyboard focus to; a press elsewhere takes the focus away.
bool TakesFocus(const Control& control) {
  static constexpr std::array<std::string_view, 5> kFocusable = {"EditUI", "ComboUI", "ListUI", "ButtonUI",
                                                                 "OptionUI"};
  const std::string_view name = control.ClassName();
  for (std::string_view focusable : kFocusable) {
    if (name == focusable) return true;
  }
  return false;
}

Control* FocusTarget(Control* pressed) {
  for (Control* c = pressed; c != nullptr; c = c->Parent()) {
    if (TakesFocus(*c) && c->IsInputEnabled()) return c;
  }
  return nullptr;
}

Event PointerEvent(EventKind kind, Point point) {
  Event event;
  event.kind = kind;
  event.point = point;
  return event;
}

}  // namespace

int Window::HitTest(Point point) {
  const Rect bounds = WindowRect();
  const int width = bounds.width();
  const int height = bounds.height();
  if (!maximized_ && !IsMinimized()) {
    const Rect& box = skin_.sizeBox;
    const bool left = box.left > 0 && point.x < box.left;
    const bool right = box.right > 0 && point.x >= width - box.right;
    const bool top = box.top > 0 && point.y < box.top;
    const bool bottom = box.bottom > 0 && point.y >= height - box.bottom;
    if (top && left) return hit::kTopLeft;
    if (top && right) return hit::kTopRight;
    if (bottom && left) return hit::kBottomLeft;
    if (bottom && right) return hit::kBottomRight;
    if (left) return hit::kLeft;
    if (right) return hit::kRight;
    if (top) return hit::kTop;
    if (bottom) return hit::kBottom;
  }
  const Rect& caption = skin_.caption;
  if (point.x >= caption.left && point.x < width - caption.right && point.y >= caption.top &&
      point.y < caption.bottom) {
    TreeLock lock(TreeMutex());
    Control* under = root_ != nullptr ? root_->FindAt(point) : nullptr;
    if (under != nullptr) {
      const std::string_view name = under->ClassName();
      if (name != "ButtonUI" && name != "OptionUI" && name != "TextUI") return hit::kCaption;
    }
  }
  return hit::kClient;
}

void Window::TrackHot(Point point) {
  Control* now = root_->FindAt(point);
  if (now == hot_) return;
  Control* old = hot_;
  hot_ = now;
  popups_->HoverChanged(now);
  if (old != nullptr) old->HandleEvent(PointerEvent(EventKind::MouseLeave, point));
  if (now != nullptr && hot_ == now) now->HandleEvent(PointerEvent(EventKind::MouseEnter, point));
}

void Window::HandlePointer(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (modalWindows_ > 0) return;
  const Point point = UnpackPoint(lParam);
  const bool press = message == msg::kLButtonDown || message == msg::kLButtonDblClk;
  if (press) popups_->HideTooltip();
  if (press && overlay_ == nullptr) {
    // The host moves or sizes the window while the button stays down; the controls see nothing.
    const auto where = static_cast<int>(HandleMessage(msg::kNcHitTest, 0, lParam));
    if (where == hit::kCaption) {
      native_->BeginMoveDrag(point);
      return;
    }
    if (where >= hit::kLeft && where <= hit::kBottomRight) {
      native_->BeginResizeDrag(point, where);
      return;
    }
  }
  TreeLock lock(TreeMutex());
  if (root_ == nullptr) return;
  EventKind kind = EventKind::MouseMove;
  switch (message) {
    case msg::kLButtonDown:
      kind = EventKind::ButtonDown;
      break;
    case msg::kLButtonDblClk:
      kind = EventKind::DoubleClick;
      break;
    case msg::kLButtonUp:
      kind = EventKind::ButtonUp;
      break;
    case msg::kMouseWheel:
      kind = EventKind::Wheel;
      break;
    default:
      break;
  }
  Event event = PointerEvent(kind, point);
  if (kind == EventKind::Wheel) event.wheelDelta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);

  if (overlay_ != nullptr) {
    // An open drop list takes every pointer event, and a press outside it ends it unseen by
    // the controls below.
    if (press) pressWentToOverlay_ = true;
    if (kind == EventKind::ButtonUp) {
      pressWentToOverlay_ = false;
      capture_ = nullptr;
    }
    overlay_->HandleEvent(event);
    return;
  }
  switch (kind) {
    case EventKind::MouseMove: {
      if (capture_ == nullptr) TrackHot(point);
      Control* target = capture_ != nullptr ? capture_ : hot_;
      if (target != nullptr) target->HandleEvent(event);
      return;
    }
    case EventKind::ButtonDown:
    case EventKind::DoubleClick: {
      TrackHot(point);
      Control* target = root_->FindAt(point);
      const std::uint64_t forgets = forgetCount_;
      SetFocus(FocusTarget(target));
      // Focus events may have reshaped the tree.
      if (forgetCount_ != forgets) target = root_->FindAt(point);
      capture_ = target;
      if (target != nullptr) target->HandleEvent(event);
      return;
    }
    case EventKind::ButtonUp: {
      if (pressWentToOverlay_) {
        pressWentToOverlay_ = false;
        return;
      }
      Control* target = capture_ != nullptr ? capture_ : root_->FindAt(point);
      capture_ = nullptr;
      if (target != nullptr) target->HandleEvent(event);
      TrackHot(point);
      return;
    }
    case EventKind::Wheel: {
      // A control that does not scroll hands the wheel on to its parent.
      Control* target = root_->FindAt(point);
      if (target != nullptr) target->HandleEvent(event);
      return;
    }
    default:
      return;
  }
}

void Window::HandleKeyboard(std::uint32_t message, std::uintptr_t wParam) {
  if (modalWindows_ > 0) return;
  TreeLock lock(TreeMutex());
  Control* target = overlay_ != nullptr ? overlay_ : focus_;
  // Keys do not reach a control inside a disabled container either.
  if (target == nullptr || !target->IsInputEnabled()) return;
  Event event;
  if (message == msg::kKeyDown) {
    event.kind = EventKind::KeyDown;
    event.key = static_cast<int>(wParam & 0xFF);
  } else {
    event.kind = EventKind::Char;
    if (wParam > 0xFF) event.text.push_back(static_cast<char>((wParam >> 8) & 0xFF));
    event.text.push_back(static_cast<char>(wParam & 0xFF));
  }
  target->HandleEvent(event);
}

}  // namespace ui
