// The window as its controls' host, and the work it does when its loop goes idle: layout,
// notifications, painting.
#include <algorithm>

#include "ui/container.h"
#include "ui/render.h"
#include "ui/window.h"
#include "window/window_popups.h"

namespace ui {

namespace {

// Focus events carry only a kind; SetFocus sends them with every other field at its default.
Event FocusEvent(EventKind kind) {
  Event event;
  event.kind = kind;
  return event;
}

// True when `control` is `top` or lies inside it. Under the tree lock.
bool Within(const Control* control, const Control* top) {
  // A null `control` never enters the loop and counts as outside, so Forget can pass pointers that
  // are not set.
  for (const Control* c = control; c != nullptr; c = c->Parent()) {
    if (c == top) return true;
  }
  return false;
}

// Searches downwards from `root` and compares addresses only. `control` itself is never
// dereferenced, so the question may be asked about a pointer whose control has already been
// deleted, which Within could not do. The callers hold the tree lock.
bool InTree(const Control* root, const Control* control) {
  if (root == nullptr || control == nullptr) return false;
  if (root == control) return true;
  const auto* container = dynamic_cast<const Container*>(root);
  if (container == nullptr) return false;
  for (std::size_t i = 0; i < container->Count(); ++i) {
    if (InTree(container->ItemAt(i), control)) return true;
  }
  return false;
}

}  // namespace

void Window::Invalidate(const Rect& rect) {
  std::shared_ptr<MessageLoop> loop;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (native_ == nullptr) return;
    native_->Invalidate(rect);
    loop = loop_;
  }
  popups_->Invalidate(rect);
  loop->Wake();
}

void Window::NeedLayout() {
  // The flag is set before the wake-up, so the idle pass that follows finds it in LayOut.
  needLayout_ = true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (loop_ != nullptr) loop_->Wake();
}

void Window::PostNotification(Notification notification) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (loop_ == nullptr) return;
  notifications_.push_back(std::move(notification));
  loop_->Wake();
}

// An index outside the list, negative ones included, falls back to the skin's default font, and to
// a plain FontSpec when that is out of range too. With three fonts and defaultFont 1, both Font(5)
// and Font(-1) give fonts[1].
FontSpec Window::Font(int index) const {
  const std::vector<FontSpec>& fonts = skin_.fonts;
  if (index >= 0 && static_cast<std::size_t>(index) < fonts.size()) return fonts[static_cast<std::size_t>(index)];
  if (skin_.defaultFont >= 0 && static_cast<std::size_t>(skin_.defaultFont) < fonts.size()) {
    return fonts[static_cast<std::size_t>(skin_.defaultFont)];
  }
  return FontSpec{};
}

void Window::SetFocus(Control* control) {
  if (!OnUiThread() && loop_ != nullptr) {
    // The control may leave the tree before the UI thread gets to it.
    RunOnUi([this, control] {
      TreeLock lock(TreeMutex());
      if (control == nullptr || InTree(root_.get(), control)) SetFocus(control);
    });
    return;
  }
  // HandlePointer calls in with the tree lock already held, so this lock has to be one the same
  // thread can take again.
  TreeLock lock(TreeMutex());
  if (control == focus_) return;
  Control* old = focus_;
  focus_ = control;
  // The controls post "killfocus" and "setfocus" themselves.
  if (old != nullptr) old->HandleEvent(FocusEvent(EventKind::KillFocus));
  // The KillFocus handler may have moved the focus on or removed `control`, in which case Forget
  // has cleared focus_. Only a control that still holds the focus is told that it got it.
  if (control != nullptr && focus_ == control) control->HandleEvent(FocusEvent(EventKind::SetFocus));
}

Control* Window::Focus() const {
  TreeLock lock(TreeMutex());
  return focus_;
}

void Window::Forget(Control& control) {
  TreeLock lock(TreeMutex());
  ++forgetCount_;
  for (Control** held : {&focus_, &hot_, &capture_, &overlay_}) {
    if (Within(*held, &control)) *held = nullptr;
  }
  popups_->Forget(control);
  {
    std::lock_guard<std::mutex> queueLock(mutex_);
    std::erase_if(notifications_, [&](const Notification& n) { return Within(n.sender, &control); });
  }
  if (loop_ != nullptr) {
    for (Control* timed : loop_->TimerControls(this)) {
      if (Within(timed, &control)) loop_->KillControlTimers(this, timed);
    }
  }
}

void Window::SetOverlay(Control* control) {
  TreeLock lock(TreeMutex());
  if (overlay_ == control) return;
  if (overlay_ != nullptr) Invalidate(overlay_->Position());
  overlay_ = control;
  if (control != nullptr) Invalidate(control->Position());
  if (OnUiThread() && native_ != nullptr && !destroyed_) popups_->Sync();
}

Control* Window::Overlay() const {
  TreeLock lock(TreeMutex());
  return overlay_;
}

Size Window::MeasureText(std::string_view text, const FontSpec& font) const { return ui::MeasureText(text, font); }

Size Window::MeasureTextBlock(std::string_view text, const FontSpec& font, int width, std::uint32_t style,
                              bool rich) const {
  return ui::MeasureTextBlock(text, font, width, style, rich);
}

Control* Window::Root() const {
  TreeLock lock(TreeMutex());
  return root_.get();
}

void Window::OnControlTimer(Control* control, std::uintptr_t id) {
  if (control == nullptr) return;
  TreeLock lock(TreeMutex());
  // A timer may fire for a control that has since left the tree, so the pointer is looked up
  // before it is used.
  if (!InTree(root_.get(), control)) return;
  Event event;
  event.kind = EventKind::Timer;
  event.key = static_cast<int>(id);
  control->HandleEvent(event);
}

bool Window::DoIdleWork() {
  if (native_ == nullptr || destroyed_) return false;
  bool worked = LayOut();
  if (DeliverNotifications()) worked = true;
  if (destroyed_) return worked;
  popups_->Sync();
  if (native_->Update()) worked = true;
  if (popups_->Update()) worked = true;
  return worked;
}

bool Window::LayOut() {
  // The flag is cleared before arranging, so a NeedLayout made while the controls are being
  // arranged is kept for the next pass.
  if (!needLayout_.exchange(false)) return false;
  const Rect bounds = native_->Bounds();
  // Controls live in coordinates that start at the window's corner: bounds of {100, 50, 500, 350}
  // give a client area of {0, 0, 400, 300}.
  const Rect client{0, 0, bounds.width(), bounds.height()};
  {
    TreeLock lock(TreeMutex());
    if (root_ != nullptr) root_->Arrange(client);
  }
  native_->Invalidate(client);
  if (shownOnce_ && !initSent_) {
    initSent_ = true;
    PostNotification({"windowinit", Root()});
  }
  return true;
}

bool Window::DeliverNotifications() {
  bool delivered = false;
  for (;;) {
    Notification notification;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (destroyed_ || notifications_.empty()) break;
      notification = std::move(notifications_.front());
      notifications_.pop_front();
    }
    // Runs without the queue lock, so the handler may post more. Those are delivered in this same
    // loop, which takes one entry at a time and looks at destroyed_ before each.
    OnNotify(notification);
    if (notification.afterDelivery) {
      TreeLock lock(TreeMutex());
      notification.afterDelivery();
    }
    delivered = true;
  }
  return delivered;
}

void Window::FirstFrameShown() {
  {
    std::lock_guard<std::mutex> lock(firstFrameMutex_);
    if (firstFrame_) return;
    firstFrame_ = true;
  }
  firstFrameShown_.notify_all();
  PostMessage(msg::kFirstFrame);
}

bool Window::WaitForFirstFrame(std::uint32_t milliseconds) const {
  std::unique_lock<std::mutex> lock(firstFrameMutex_);
  // The predicate covers a frame shown before the wait began as well as spurious wake-ups; the
  // result is false only when the time runs out first.
  return firstFrameShown_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return firstFrame_; });
}

void Window::PaintNative(Painter& painter) {
  if (skin_.bkTrans) return;
  TreeLock lock(TreeMutex());
  if (root_ != nullptr) root_->Paint(painter);
  // Painted after the root, so that the overlay lies on top.
  if (overlay_ != nullptr) overlay_->Paint(painter);
}

}  // namespace ui
