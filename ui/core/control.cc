/*
 * The base of all controls: it stores their properties, reacts to input, paints in a fixed order
 * and reports to the host. Setters store a value and ask the host for a repaint or a layout.
 * Events change the hot, pushed and focused flags, and a completed press leads through Activate to
 * a "click" notification. Public methods lock the tree and call one another, so the lock must
 * allow the same thread to enter again; helpers such as Invalidate and Post rely on their caller's
 * lock. A control without a host still works but reports nothing.
 */
#include "ui/control.h"

#include "builtin_classes.h"
#include "ui/container.h"
#include "ui/control_registry.h"

namespace ui {

namespace core_detail {

// Keeps negative coordinates, unlike the length clamps below: 40000 becomes 32767 and -5 stays -5.
Rect ClampRect(const Rect& rect) {
  return {ClampExtent(rect.left), ClampExtent(rect.top), ClampExtent(rect.right), ClampExtent(rect.bottom)};
}

}  // namespace core_detail

namespace {

// Negative sides become 0, so padding cannot push a control outwards.
Rect ClampLengths(const Rect& sides) {
  using core_detail::ClampLength;
  return {ClampLength(sides.left), ClampLength(sides.top), ClampLength(sides.right), ClampLength(sides.bottom)};
}

Size ClampLengths(Size size) { return {core_detail::ClampLength(size.cx), core_detail::ClampLength(size.cy)}; }

}  // namespace

Control::Control() = default;

Control::~Control() {
  TreeLock lock(TreeMutex());
  // Clears the slot shared by all references to this control, so from here on their Get returns
  // null.
  if (anchor_ != nullptr) *anchor_ = nullptr;
  // By now the derived parts are already destroyed, so virtual calls the host makes on this object
  // reach Control's versions.
  if (host_ != nullptr) host_->Forget(*this);
}

// References share one heap slot holding the control's address. It is created with the first
// reference and kept alive by the references after the control is gone. A reference made from null
// stays empty.
ControlRef::ControlRef(Control* control) {
  if (control == nullptr) return;
  TreeLock lock(TreeMutex());
  if (control->anchor_ == nullptr) control->anchor_ = std::make_shared<Control*>(control);
  anchor_ = control->anchor_;
}

// The lock ends with this call, so a caller that goes on to use the pointer must hold the tree
// lock itself, or another thread could destroy the control in between.
Control* ControlRef::Get() const {
  TreeLock lock(TreeMutex());
  return anchor_ != nullptr ? *anchor_ : nullptr;
}

ControlRef::operator bool() const { return Get() != nullptr; }

std::string_view Control::ClassName() const { return "ControlUI"; }

bool Control::SetAttribute(std::string_view name, std::string_view value) {
  TreeLock lock(TreeMutex());
  // ClassName is virtual, so the search starts at the most derived class. An unknown attribute and
  // a refused value both give false.
  const AttributeSetter* setter = FindAttributeSetter(ClassName(), name);
  return setter != nullptr && (*setter)(*this, value);
}

std::string Control::Name() const {
  TreeLock lock(TreeMutex());
  return name_;
}

void Control::SetName(std::string_view name) {
  TreeLock lock(TreeMutex());
  name_ = name;
}

std::string Control::Text() const {
  TreeLock lock(TreeMutex());
  return text_;
}

void Control::SetText(std::string_view text) {
  TreeLock lock(TreeMutex());
  // Equal text returns before the repaint, which matters to callers that set the same text over
  // and over.
  if (text_ == text) return;
  text_ = text;
  Invalidate();
}

std::string Control::ToolTip() const {
  TreeLock lock(TreeMutex());
  return toolTip_;
}

void Control::SetToolTip(std::string_view tip) {
  TreeLock lock(TreeMutex());
  toolTip_ = tip;
}

std::uintptr_t Control::Tag() const {
  TreeLock lock(TreeMutex());
  return tag_;
}

void Control::SetTag(std::uintptr_t tag) {
  TreeLock lock(TreeMutex());
  tag_ = tag;
}

std::string Control::UserData() const {
  TreeLock lock(TreeMutex());
  return userData_;
}

void Control::SetUserData(std::string_view data) {
  TreeLock lock(TreeMutex());
  userData_ = data;
}

Rect Control::Position() const {
  TreeLock lock(TreeMutex());
  return position_;
}

void Control::Arrange(const Rect& rect) {
  TreeLock lock(TreeMutex());
  if (position_ == rect) return;
  // Invalidate reports the current position_, so it is called before the change for the old area
  // and after it for the new one.
  Invalidate();
  position_ = rect;
  Invalidate();
}

// The plain control ignores the available size and returns its fixed one, where 0 tells the
// container that nothing was fixed.
Size Control::EstimateSize(Size) const {
  TreeLock lock(TreeMutex());
  return {fixedWidth_, fixedHeight_};
}

bool Control::IsFloat() const {
  TreeLock lock(TreeMutex());
  return float_;
}

void Control::SetFloat(bool floating) {
  TreeLock lock(TreeMutex());
  if (float_ == floating) return;
  float_ = floating;
  NeedLayout();
}

Rect Control::FloatPosition() const {
  TreeLock lock(TreeMutex());
  return floatPosition_;
}

void Control::SetFloatPosition(const Rect& relative) {
  TreeLock lock(TreeMutex());
  ChangeLayout(floatPosition_, core_detail::ClampRect(relative));
}

int Control::FixedWidth() const {
  TreeLock lock(TreeMutex());
  return fixedWidth_;
}

void Control::SetFixedWidth(int width) {
  TreeLock lock(TreeMutex());
  // The value is clamped before it is stored, so -5 becomes 0 and the control goes back to having
  // no fixed width.
  ChangeLayout(fixedWidth_, core_detail::ClampLength(width));
}

int Control::FixedHeight() const {
  TreeLock lock(TreeMutex());
  return fixedHeight_;
}

void Control::SetFixedHeight(int height) {
  TreeLock lock(TreeMutex());
  ChangeLayout(fixedHeight_, core_detail::ClampLength(height));
}

Size Control::MinSize() const {
  TreeLock lock(TreeMutex());
  return minSize_;
}

void Control::SetMinSize(Size size) {
  TreeLock lock(TreeMutex());
  ChangeLayout(minSize_, ClampLengths(size));
}

Size Control::MaxSize() const {
  TreeLock lock(TreeMutex());
  return maxSize_;
}

void Control::SetMaxSize(Size size) {
  TreeLock lock(TreeMutex());
  ChangeLayout(maxSize_, ClampLengths(size));
}

Rect Control::Padding() const {
  TreeLock lock(TreeMutex());
  return padding_;
}

void Control::SetPadding(const Rect& padding) {
  TreeLock lock(TreeMutex());
  ChangeLayout(padding_, ClampLengths(padding));
}

Color Control::BkColor() const {
  TreeLock lock(TreeMutex());
  return bkColor_;
}

void Control::SetBkColor(Color color) {
  TreeLock lock(TreeMutex());
  Change(bkColor_, color);
}

std::string Control::BkImage() const {
  TreeLock lock(TreeMutex());
  return bkImage_;
}

void Control::SetBkImage(std::string_view image) {
  TreeLock lock(TreeMutex());
  Change(bkImage_, image);
}

int Control::BorderSize() const {
  TreeLock lock(TreeMutex());
  return borderSize_;
}

void Control::SetBorderSize(int size) {
  TreeLock lock(TreeMutex());
  Change(borderSize_, core_detail::ClampLength(size));
}

Color Control::BorderColor() const {
  TreeLock lock(TreeMutex());
  return borderColor_;
}

void Control::SetBorderColor(Color color) {
  TreeLock lock(TreeMutex());
  Change(borderColor_, color);
}

Size Control::BorderRound() const {
  TreeLock lock(TreeMutex());
  return borderRound_;
}

void Control::SetBorderRound(Size round) {
  TreeLock lock(TreeMutex());
  Change(borderRound_, ClampLengths(round));
}

bool Control::IsVisible() const {
  TreeLock lock(TreeMutex());
  return visible_;
}

void Control::SetVisible(bool visible) {
  TreeLock lock(TreeMutex());
  if (visible_ == visible) return;
  // The area it covered (or will cover) is repainted either way.
  visible_ = true;
  // Invalidate skips hidden controls, which is why the flag is raised for this call before it
  // takes its final value.
  Invalidate();
  visible_ = visible;
  if (!visible) {
    // A hidden control must not reappear looking hovered or pressed, and a button release arriving
    // later must not count as a click.
    hot_ = false;
    pushed_ = false;
  }
  // Layouts skip hidden children, so the siblings may have to move.
  NeedLayout();
}

bool Control::IsEnabled() const {
  TreeLock lock(TreeMutex());
  return enabled_;
}

void Control::SetEnabled(bool enabled) {
  TreeLock lock(TreeMutex());
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Ends a press in progress: even if the control is enabled again before the button is released,
  // that release no longer clicks.
  if (!enabled) pushed_ = false;
  Invalidate();
}

// True when the control and all its ancestors are enabled, whereas IsEnabled reads the control's
// own flag alone.
bool Control::IsInputEnabled() const {
  TreeLock lock(TreeMutex());
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->enabled_) return false;
  }
  return true;
}

bool Control::IsMouseEnabled() const {
  TreeLock lock(TreeMutex());
  return mouseEnabled_;
}

void Control::SetMouseEnabled(bool enabled) {
  TreeLock lock(TreeMutex());
  mouseEnabled_ = enabled;
}

bool Control::IsHot() const {
  TreeLock lock(TreeMutex());
  return hot_;
}

bool Control::IsPushed() const {
  TreeLock lock(TreeMutex());
  return pushed_;
}

bool Control::IsFocused() const {
  TreeLock lock(TreeMutex());
  return focused_;
}

void Control::SetFocus() {
  TreeLock lock(TreeMutex());
  // Merely asks the host. focused_ changes when the SetFocus event arrives in HandleEvent.
  if (host_ != nullptr) host_->SetFocus(this);
}

Container* Control::Parent() const {
  TreeLock lock(TreeMutex());
  return parent_;
}

ControlHost* Control::Host() const {
  TreeLock lock(TreeMutex());
  return host_;
}

Control* Control::FindByName(std::string_view name) {
  TreeLock lock(TreeMutex());
  return name_ == name ? this : nullptr;
}

Control* Control::FindAt(Point point) {
  TreeLock lock(TreeMutex());
  return visible_ && mouseEnabled_ && position_.Contains(point) ? this : nullptr;
}

void Control::Paint(Painter& painter) {
  TreeLock lock(TreeMutex());
  // Also skips the whole subtree, because children are painted from here and clipped to this
  // rectangle.
  if (!visible_ || position_.Intersect(painter.Dirty()).empty()) return;
  painter.PushClip(position_);
  PaintBackground(painter);
  PaintStatusImages(painter);
  PaintText(painter);
  // Children before the border, so a frame drawn around a container stays on top.
  PaintChildren(painter);
  PaintBorder(painter);
  painter.PopClip();
}

void Control::HandleEvent(const Event& event) {
  TreeLock lock(TreeMutex());
  switch (event.kind) {
    case EventKind::MouseEnter:
      SetHot(true);
      break;
    case EventKind::MouseLeave:
      SetHot(false);
      break;
    case EventKind::ButtonDown:
    case EventKind::DoubleClick:
      // Checks the control's own flag alone; a disabled ancestor is noticed later, in Activate.
      if (enabled_) SetPushed(true);
      break;
    case EventKind::ButtonUp:
      // A click needs both press and release on this control. If the pointer is dragged off and
      // released outside, the pushed state ends without a click.
      if (pushed_) {
        SetPushed(false);
        if (enabled_ && position_.Contains(event.point)) Activate();
      }
      break;
    case EventKind::SetFocus:
      // A repeated focus event does nothing, so each gain of focus is posted once. The flag is set
      // before the post, so a receiver already sees the new state.
      if (!focused_) {
        focused_ = true;
        Invalidate();
        Post("setfocus");
      }
      break;
    case EventKind::KillFocus:
      if (focused_) {
        focused_ = false;
        Invalidate();
        Post("killfocus");
      }
      break;
    case EventKind::Wheel:
      // A control that does not scroll hands the wheel to the nearest container that does.
      if (parent_ != nullptr) parent_->HandleEvent(event);
      break;
    default:
      break;
  }
}

// Returns whether activation was allowed. That can be true even without a host, in which case the
// click goes nowhere.
bool Control::Activate() {
  TreeLock lock(TreeMutex());
  if (!IsInputEnabled() || !visible_) return false;
  Post("click");
  return true;
}

void Control::Attach(ControlHost* host, Container* parent) {
  TreeLock lock(TreeMutex());
  // A former host must drop its pointers to this control before host_ is overwritten. Moving
  // within the same host skips this.
  if (host_ != nullptr && host_ != host) host_->Forget(*this);
  host_ = host;
  parent_ = parent;
  // Passes the host down the whole subtree, so a branch built while detached becomes connected in
  // one call.
  if (auto* container = dynamic_cast<Container*>(this)) {
    for (std::size_t i = 0; i < container->Count(); ++i) container->ItemAt(i)->Attach(host, container);
  }
}

void Control::PaintBackground(Painter& painter) {
  // The top byte is the alpha value: 0xFF102030 is filled, while 0x00102030 is fully transparent
  // and skipped.
  if ((bkColor_ >> 24) != 0) painter.FillRect(position_, bkColor_);
  if (!bkImage_.empty()) DrawImage(painter, bkImage_);
}

// Empty step for derived controls, run after the background and before the text.
void Control::PaintStatusImages(Painter&) {}

void Control::PaintText(Painter&) {}

void Control::PaintBorder(Painter& painter) {
  if (borderSize_ > 0) painter.DrawBorder(position_, borderSize_, borderColor_, borderRound_);
}

void Control::PaintChildren(Painter&) {}

// Returns false for malformed or empty image text, so a caller can tell that nothing was drawn.
// The image gets the control's full rectangle.
bool Control::DrawImage(Painter& painter, std::string_view image) {
  std::optional<ImageSpec> parsed = ParseImageSpec(image);
  if (!parsed || parsed->empty()) return false;
  return painter.DrawImage(position_, *parsed, host_ != nullptr ? host_->SkinFolder() : std::string());
}

void Control::Invalidate() {
  // Before its first layout a control has no area, so changes made then request no repaint;
  // Arrange does so once it gets a place.
  if (host_ != nullptr && visible_ && !position_.empty()) host_->Invalidate(position_);
}

void Control::NeedLayout() {
  if (host_ != nullptr) host_->NeedLayout();
}

void Control::Post(std::string_view type, std::uintptr_t wParam, std::intptr_t lParam) {
  if (host_ != nullptr) host_->PostNotification({std::string(type), this, wParam, lParam});
}

// Posts a notification and runs the action once it has been delivered, provided the control still
// exists. Without a host there is no delivery to wait for, so the action runs at once.
void Control::PostThen(std::string_view type, std::function<void()> afterDelivery) {
  if (host_ == nullptr) {
    afterDelivery();
    return;
  }
  Notification notification{std::string(type), this, 0, 0};
  // The receiver may have destroyed the sender by the time this runs.
  notification.afterDelivery = [sender = ControlRef(this), run = std::move(afterDelivery)] {
    if (sender.Get() != nullptr) run();
  };
  host_->PostNotification(std::move(notification));
}

// The result tells whether the image text was well formed, not whether it changed: setting the
// same valid image again returns true. A malformed one leaves the field untouched.
bool Control::ChangeImage(std::string& field, std::string_view image) {
  if (!ParseImageSpec(image)) return false;
  Change(field, image);
  return true;
}

void Control::SetHot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  Invalidate();
}

void Control::SetPushed(bool pushed) {
  if (pushed_ == pushed) return;
  pushed_ = pushed;
  Invalidate();
}

}  // namespace ui
