// Controls that hold controls, and the layouts that place them.
//
// Layout rules (all sizes in pixels, window coordinates):
// - A container's children flow inside its rectangle shrunk by its inset. Hidden children
//   take no place and are not laid out. Floating children leave the flow: each sits at its
//   FloatPosition relative to the container's top-left corner (inset and scrolling aside);
//   a floating child with a fixed width or height but an empty pos keeps that size.
// - VerticalLayout stacks the visible flowing children top to bottom, `childpadding` apart,
//   each with its padding around it. A child with a fixed height gets it (within its
//   minimum and maximum); the others share what is left equally, the pixels left over by the
//   division going to the last. A share below a child's minimum (above its maximum) holds that
//   child there, and the rest share again; with too little room a child gets its minimum and
//   the flow runs past the end. Width: the fixed width, or the whole inner width less the
//   child's left and right padding, within its minimum and maximum, from the left edge.
// - HorizontalLayout does the same left to right.
// - Container (plain) gives every flowing child the inner rectangle less its padding (its
//   fixed width and height, when set, from the top-left corner).
// - TabLayout shows only its selected page, which gets the whole inner rectangle; the other
//   pages are hidden when it lays out.
// - With a vertical scroll bar the flow is laid out as above, then moved up by the scroll
//   offset, which stays between 0 and the flow's height less the inner height. A wheel notch
//   (120) scrolls 30 pixels; a control that does not scroll passes the wheel to its parent.
//   When the flow is taller than the inner area, a scroll bar (ui/scroll_bar.h) shows along
//   the inner area's right edge and the flow is laid out narrower by its width; dragging its
//   thumb and pressing its track scroll too.
// - Lengths set on controls are kept within 0..32767, positions within ±32767.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "ui/control.h"
#include "ui/scroll_bar.h"

namespace ui {

class Container : public Control {
 public:
  Container();
  ~Container() override;
  std::string_view ClassName() const override;

  // Takes ownership; false for null, and when the control is already a child (it stays one).
  bool Add(std::unique_ptr<Control> control);
  // Inserts before position `index` (at the end when past it).
  bool AddAt(std::unique_ptr<Control> control, std::size_t index);
  // Removes and frees `control`; false when it is not a child.
  bool Remove(Control* control);
  bool RemoveAt(std::size_t index);
  void RemoveAll();
  std::size_t Count() const;
  Control* ItemAt(std::size_t index) const;  // null past the end
  // The child's position, or -1.
  int IndexOf(const Control* control) const;

  Rect Inset() const;
  void SetInset(const Rect& inset);
  int ChildPadding() const;
  void SetChildPadding(int padding);
  bool HasVScrollBar() const;
  void SetVScrollBar(bool enabled);
  // Scroll offset of the flow (with a vertical scroll bar); the wheel moves it.
  int ScrollY() const;
  void SetScrollY(int y);
  // The skin's `vscrollbarstyle`.
  ScrollBarStyle VScrollBarStyle() const;
  void SetVScrollBarStyle(const ScrollBarStyle& style);
  // The scroll bar's track and its thumb, window pixels; empty while no bar shows.
  Rect VScrollBarRect() const;
  Rect VScrollThumbRect() const;

  void Arrange(const Rect& rect) override;
  Control* FindByName(std::string_view name) override;
  Control* FindAt(Point point) override;
  void HandleEvent(const Event& event) override;

 protected:
  // Places the flowing children inside `inner`; the plain container's rule by default.
  virtual void ArrangeChildren(const Rect& inner);
  void ArrangeFloats(const Rect& rect);
  void PaintChildren(Painter& painter) override;
  const std::vector<std::unique_ptr<Control>>& Children() const { return children_; }
  // The bar of a control that scrolls its own content (a list): laid out by it, painted and
  // driven through the two calls below with its own offset.
  ScrollBar& VBar() { return vBar_; }
  const ScrollBarStyle& VBarStyle() const { return barStyle_; }
  // Pointer events on the bar: true when the bar took `event`; `scrollTo` moves the content.
  bool HandleScrollBarEvent(const Event& event, int offset, const std::function<void(int)>& scrollTo);
  void PaintScrollBar(Painter& painter, int offset);
  // The offset the bar shows: ScrollY by default.
  virtual int ScrollBarOffset() const;

 private:
  std::vector<std::unique_ptr<Control>> children_;
  Rect inset_;
  int childPadding_ = 0;
  bool vScrollBar_ = false;
  int scrollY_ = 0;
  ScrollBar vBar_;
  ScrollBarStyle barStyle_;
  bool barHot_ = false;

  // Lays the flow out scrolled inside `inner`; answers its height.
  int ArrangeScrolled(const Rect& inner);
};

class VerticalLayout : public Container {
 public:
  std::string_view ClassName() const override;

 protected:
  void ArrangeChildren(const Rect& inner) override;
};

class HorizontalLayout : public Container {
 public:
  std::string_view ClassName() const override;

 protected:
  void ArrangeChildren(const Rect& inner) override;
};

class TabLayout : public Container {
 public:
  std::string_view ClassName() const override;
  int CurrentSel() const;  // -1 with no pages
  // Shows page `index` only; false when there is no such page.
  bool SelectItem(int index);
  // Selects page `index` even before it is added (a skin's selectedid comes before its
  // pages); false for a negative index. Until the page exists the last page shows.
  bool PreselectItem(int index);

 protected:
  void ArrangeChildren(const Rect& inner) override;

 private:
  int current_ = 0;
};

}  // namespace ui
