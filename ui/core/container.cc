#include "ui/container.h"

#include <algorithm>

#include "builtin_classes.h"

namespace ui {
namespace {

// Pixels one wheel notch (a delta of 120) scrolls: three lines of ten.
constexpr int kWheelStep = 30;
// Wheel deltas beyond this many notches at once are cut to it.
constexpr int kMaxWheelNotches = 100;

// The lower bound wins when the two conflict: value 50 with low 80 and high 60 gives 80.
// std::clamp would be undefined for such bounds, and a skin can set a minimum above the maximum.
int ClampSize(int value, int low, int high) { return std::max(std::min(value, high), low); }

}  // namespace

Container::Container() = default;

Container::~Container() {
  TreeLock lock(TreeMutex());
  // The children leave before the container, each telling the window.
  std::vector<std::unique_ptr<Control>> doomed;
  // The children move to a local vector, so children_ is already empty while their destructors
  // run. The vector is declared after the lock and thus destroyed before it is released.
  doomed.swap(children_);
}

std::string_view Container::ClassName() const { return "ContainerUI"; }

bool Container::Add(std::unique_ptr<Control> control) {
  TreeLock lock(TreeMutex());
  return AddAt(std::move(control), children_.size());
}

// Takes ownership and returns whether the control was added. An index past the end appends; null,
// the container itself and a present child are refused.
bool Container::AddAt(std::unique_ptr<Control> control, std::size_t index) {
  TreeLock lock(TreeMutex());
  if (control == nullptr) return false;
  // Only a control whose parent is this one can be a child already: adding stays linear.
  if (control.get() == this || (control->Parent() == this && IndexOf(control.get()) >= 0)) {
    // Already owned here: the caller's second claim is dropped, not the control.
    control.release();
    return false;
  }
  Control* added = control.get();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())),
                   std::move(control));
  // Attached after the insertion, so the child is already in the list when it and its whole
  // subtree receive the host and parent.
  added->Attach(Host(), this);
  NeedLayout();
  Invalidate();
  return true;
}

// Destroys the control if it is a child here. Any other pointer, null included, gives false and
// changes nothing.
bool Container::Remove(Control* control) {
  TreeLock lock(TreeMutex());
  int index = IndexOf(control);
  return index >= 0 && RemoveAt(static_cast<std::size_t>(index));
}

bool Container::RemoveAt(std::size_t index) {
  TreeLock lock(TreeMutex());
  if (index >= children_.size()) return false;
  // Held in a local until the function returns, so the control is destroyed after it has left the
  // list but still under the lock.
  std::unique_ptr<Control> doomed = std::move(children_[index]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  NeedLayout();
  Invalidate();
  return true;
}

void Container::RemoveAll() {
  TreeLock lock(TreeMutex());
  std::vector<std::unique_ptr<Control>> doomed;
  doomed.swap(children_);
  NeedLayout();
  Invalidate();
}

std::size_t Container::Count() const {
  TreeLock lock(TreeMutex());
  return children_.size();
}

Control* Container::ItemAt(std::size_t index) const {
  TreeLock lock(TreeMutex());
  return index < children_.size() ? children_[index].get() : nullptr;
}

int Container::IndexOf(const Control* control) const {
  TreeLock lock(TreeMutex());
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == control) return static_cast<int>(i);
  }
  return -1;
}

Rect Container::Inset() const { return Locked(inset_); }

void Container::SetInset(const Rect& inset) {
  TreeLock lock(TreeMutex());
  using core_detail::ClampLength;
  ChangeLayout(inset_, Rect{ClampLength(inset.left), ClampLength(inset.top), ClampLength(inset.right),
                             ClampLength(inset.bottom)});
}

int Container::ChildPadding() const { return Locked(childPadding_); }

void Container::SetChildPadding(int padding) { Locked<kRelayout>(childPadding_, core_detail::ClampLength(padding)); }

bool Container::HasVScrollBar() const { return Locked(vScrollBar_); }

void Container::SetVScrollBar(bool enabled) {
  TreeLock lock(TreeMutex());
  if (vScrollBar_ == enabled) return;
  vScrollBar_ = enabled;
  // Without a bar the content is not shifted, so the offset goes back to 0 and a bar enabled later
  // starts at the top.
  if (!enabled) scrollY_ = 0;
  NeedLayout();
}

int Container::ScrollY() const { return Locked(scrollY_); }

void Container::SetScrollY(int y) {
  TreeLock lock(TreeMutex());
  if (!vScrollBar_) return;
  // This bound, 33,553,408, merely keeps the layout arithmetic within int. The real limit depends
  // on the content and is applied by ArrangeScrolled.
  scrollY_ = std::max(0, std::min(y, core_detail::kMaxExtent * 1024));
  // Laid out again at once, which also holds the offset within the content.
  Arrange(Position());
  Invalidate();
}

void Container::Arrange(const Rect& rect) {
  TreeLock lock(TreeMutex());
  Control::Arrange(rect);
  Rect inner = rect.Deflate(inset_);
  if (!vScrollBar_) {
    vBar_.Arrange(inner, 0, 0);
    ArrangeChildren(inner);
  } else {
    // The first pass uses the full width to learn whether a bar is needed. With an inner height of
    // 100 and content of 250 it is, so the second pass runs in the narrower area and measures
    // again, because wrapped text may grow taller there.
    int content = ArrangeScrolled(inner);
    if (content > inner.height()) {
      // The bar takes its width from the flow.
      Rect narrowed = inner;
      narrowed.right = std::max(narrowed.left, narrowed.right - barStyle_.width);
      content = ArrangeScrolled(narrowed);
    }
    vBar_.Arrange(inner, content, barStyle_.width);
  }
  // Floating children are placed relative to the full rectangle, so neither the inset nor the
  // scroll offset moves them.
  ArrangeFloats(rect);
}

// Lays out the flow at the current offset, lowers the offset if it goes past the end, and returns
// the content height.
int Container::ArrangeScrolled(const Rect& inner) {
  ArrangeChildren(inner.Offset(0, -scrollY_));
  // The flow's extent decides how far it may scroll.
  int contentBottom = inner.top - scrollY_;
  for (const auto& child : children_) {
    if (child->IsVisible() && !child->IsFloat()) {
      contentBottom = std::max(contentBottom, child->Position().bottom + child->Padding().bottom);
    }
  }
  // With inner from 0 to 100, an offset of 200 and content 250 high, the last child ends at 50 and
  // the flow starts at -200, which gives 250 again. The furthest offset is then 150, so the offset
  // drops from 200 to 150 and the children are placed once more.
  const int contentHeight = contentBottom - (inner.top - scrollY_);
  const int maxScroll = std::max(0, contentHeight - inner.height());
  if (scrollY_ > maxScroll) {
    scrollY_ = maxScroll;
    ArrangeChildren(inner.Offset(0, -scrollY_));
  }
  return contentHeight;
}

ScrollBarStyle Container::VScrollBarStyle() const { return Locked(barStyle_); }

void Container::SetVScrollBarStyle(const ScrollBarStyle& style) {
  TreeLock lock(TreeMutex());
  ChangeLayout(barStyle_, style);
  Invalidate();
}

Rect Container::VScrollBarRect() const {
  TreeLock lock(TreeMutex());
  return vBar_.Track();
}

Rect Container::VScrollThumbRect() const {
  TreeLock lock(TreeMutex());
  return vBar_.Thumb(ScrollBarOffset());
}

int Container::ScrollBarOffset() const { return scrollY_; }

// Returns true when the scroll bar has used the event, so the caller must not handle it further.
// The offset and the scrolling action come from the caller, which keeps this code independent of
// scrollY_.
bool Container::HandleScrollBarEvent(const Event& event, int offset, const std::function<void(int)>& scrollTo) {
  switch (event.kind) {
    case EventKind::ButtonDown:
    case EventKind::DoubleClick: {
      std::optional<int> to = vBar_.Press(event.point, offset);
      if (!to) return false;
      scrollTo(*to);
      Invalidate();
      return true;
    }
    case EventKind::MouseMove: {
      if (std::optional<int> to = vBar_.DragTo(event.point)) {
        scrollTo(*to);
        return true;
      }
      // Reached when no drag is going on. Hovering merely updates the bar's look, and the false
      // result lets the control see the move too.
      const bool hot = vBar_.Track().Contains(event.point);
      if (hot != barHot_) {
        barHot_ = hot;
        Invalidate();
      }
      return false;
    }
    case EventKind::ButtonUp:
      if (!vBar_.Dragging()) return false;
      vBar_.Release();
      Invalidate();
      return true;
    case EventKind::MouseLeave:
      // During a drag the bar keeps its hot look even when the pointer leaves the control.
      if (barHot_ && !vBar_.Dragging()) {
        barHot_ = false;
        Invalidate();
      }
      return false;
    default:
      return false;
  }
}

void Container::PaintScrollBar(Painter& painter, int offset) {
  ControlHost* host = Host();
  vBar_.Paint(painter, offset, barHot_, barStyle_, host != nullptr ? host->SkinFolder() : std::string());
}

// Searches depth first, the container before its children, so with duplicate names the first match
// in child order is returned.
Control* Container::FindByName(std::string_view name) {
  TreeLock lock(TreeMutex());
  if (Control* self = Control::FindByName(name)) return self;
  for (const auto& child : children_) {
    if (Control* found = child->FindByName(name)) return found;
  }
  return nullptr;
}

Control* Container::FindAt(Point point) {
  TreeLock lock(TreeMutex());
  // The container's bounds limit the search: a child reaching beyond them cannot be hit there.
  if (!IsVisible() || !Position().Contains(point)) return nullptr;
  // A disabled container takes the pointer itself (and ignores it): nothing inside gets input.
  if (!IsEnabled()) return this;
  if (vBar_.Track().Contains(point)) return this;
  // Later children paint over earlier ones, so they are asked first.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (Control* hit = (*it)->FindAt(point)) return hit;
  }
  // Turning the mouse off affects just the container's own area; the children were asked before
  // this point.
  return IsMouseEnabled() ? this : nullptr;
}

void Container::HandleEvent(const Event& event) {
  TreeLock lock(TreeMutex());
  if (event.kind == EventKind::Wheel && vScrollBar_) {
    int notches = std::clamp(event.wheelDelta, -120 * kMaxWheelNotches, 120 * kMaxWheelNotches);
    // Despite its name, notches holds the raw delta, 120 for one notch. A delta of 120 scrolls up
    // by 30 pixels and -60 scrolls down by 15. The limit of 12000 either way keeps the
    // multiplication small.
    SetScrollY(scrollY_ - notches * kWheelStep / 120);
    return;
  }
  if (HandleScrollBarEvent(event, scrollY_, [this](int y) { SetScrollY(y); })) return;
  Control::HandleEvent(event);
}

// Every flowing child starts from the same corner of the area, so several children overlap instead
// of following one another.
void Container::ArrangeChildren(const Rect& inner) {
  for (const auto& child : children_) {
    if (!child->IsVisible() || child->IsFloat()) continue;
    Rect pad = child->Padding();
    Size fixed = child->EstimateSize({inner.width(), inner.height()});
    Size low = child->MinSize();
    Size high = child->MaxSize();
    // An estimate of 0 means no size of its own, so the child fills the area less its padding.
    // With 200 available, padding of 10 on both sides and a maximum of 150, the width goes from
    // 180 down to 150.
    int width = ClampSize(fixed.cx > 0 ? fixed.cx : inner.width() - pad.left - pad.right, low.cx, high.cx);
    int height = ClampSize(fixed.cy > 0 ? fixed.cy : inner.height() - pad.top - pad.bottom, low.cy, high.cy);
    int left = inner.left + pad.left;
    int top = inner.top + pad.top;
    child->Arrange({left, top, left + std::max(0, width), top + std::max(0, height)});
  }
}

void Container::ArrangeFloats(const Rect& rect) {
  for (const auto& child : children_) {
    if (!child->IsVisible() || !child->IsFloat()) continue;
    Rect place = child->FloatPosition();
    Size fixed = child->EstimateSize({rect.width(), rect.height()});
    // A floating control given a width or height but no pos keeps that size.
    if (place.width() <= 0 && fixed.cx > 0) place.right = place.left + fixed.cx;
    // A control with height 30 and an empty place at 10,20 gets its bottom at 50. The parent's
    // origin is added afterwards, so the size is worked out in relative coordinates.
    if (place.height() <= 0 && fixed.cy > 0) place.bottom = place.top + fixed.cy;
    child->Arrange(place.Offset(rect.left, rect.top));
  }
}

void Container::PaintChildren(Painter& painter) {
  // A scrolled flow shows only inside the inset.
  if (vScrollBar_) painter.PushClip(Position().Deflate(inset_));
  for (const auto& child : children_) child->Paint(painter);
  if (vScrollBar_) painter.PopClip();
  // Painted last and after the clip is removed, so the bar lies over the children.
  PaintScrollBar(painter, scrollY_);
}

}  // namespace ui
