// The vertical and horizontal flows and the tab pages.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ui/container.h"

namespace ui {
namespace {

// The upper bound is applied first and the lower one last, so `low` wins when the two contradict
// each other; std::clamp would be undefined there. The value is 64-bit and is narrowed only once
// it lies within int bounds.
int ClampSize(std::int64_t value, int low, int high) {
  return static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(value, high), low));
}

// One flowing child, seen along the flow's axis ("main") and across it ("cross").
struct FlowItem {
  Control* control;
  int leadPad, trailPad, crossLeadPad, crossTrailPad;
  int fixedMain, fixedCross;
  int minMain, maxMain, minCross, maxCross;
  int main = 0;
  bool stretches = false;
};

// Maps top/bottom or left/right onto the flow's axes, so the rest of the flow code needs no case
// for direction until it builds rectangles. Each child is asked for its size given the whole inner
// area, not what its siblings leave.
FlowItem ReadItem(Control* control, const Rect& inner, bool vertical) {
  Rect pad = control->Padding();
  Size fixed = control->EstimateSize({inner.width(), inner.height()});
  Size low = control->MinSize();
  Size high = control->MaxSize();
  if (vertical) {
    return {control, pad.top, pad.bottom, pad.left, pad.right, fixed.cy, fixed.cx, low.cy, high.cy, low.cx, high.cx};
  }
  return {control, pad.left, pad.right, pad.top, pad.bottom, fixed.cx, fixed.cy, low.cx, high.cx, low.cy, high.cy};
}

// Shares `available` pixels among the stretching items equally. An item whose share would
// fall below its minimum (or rise above its maximum) is held there and the rest share again.
void ShareStretch(std::vector<FlowItem*> stretching, std::int64_t available) {
  // With 100 pixels, three items and a minimum of 50 on the first, the share is 33, so the first
  // is held at 50 and the others get 25 each. Every restart follows the removal of at least one
  // item, so the loop ends.
  while (!stretching.empty()) {
    std::int64_t share = std::max<std::int64_t>(0, available) / static_cast<std::int64_t>(stretching.size());
    auto held = [&](auto outOfBounds, auto bound) {
      // The stable partition keeps the remaining items in child order, so the leftover pixels go
      // to the last of them on screen.
      auto split = std::stable_partition(stretching.begin(), stretching.end(),
                                         [&](FlowItem* item) { return !outOfBounds(*item); });
      if (split == stretching.end()) return false;
      for (auto it = split; it != stretching.end(); ++it) {
        (*it)->main = bound(**it);
        available -= (*it)->main;
      }
      stretching.erase(split, stretching.end());
      return true;
    };
    // Minimums are settled before maximums. Holding an item at its minimum takes more than its
    // share and lowers the share of the rest, so an item that seemed too large may then fit.
    if (held([&](const FlowItem& item) { return share < item.minMain; }, [](const FlowItem& item) { return item.minMain; }))
      continue;
    if (held([&](const FlowItem& item) { return share > item.maxMain; }, [](const FlowItem& item) { return item.maxMain; }))
      continue;
    // The pixels integer division leaves over go to the last one.
    std::int64_t left = std::max<std::int64_t>(0, available);
    for (std::size_t i = 0; i < stretching.size(); ++i) {
      // 100 pixels over three items give 33, 33 and 34.
      std::int64_t size = i + 1 < stretching.size() ? share : left - share * static_cast<std::int64_t>(i);
      // The last item's extra pixels can lift it past its maximum; the clamp then leaves them
      // unused.
      stretching[i]->main = ClampSize(size, stretching[i]->minMain, stretching[i]->maxMain);
    }
    return;
  }
}

// Hidden and floating children are left out before anything is measured, so they take neither
// space nor a gap.
void ArrangeFlow(const std::vector<Control*>& children, const Rect& inner, int childPadding, bool vertical) {
  std::vector<FlowItem> items;
  for (Control* child : children) {
    if (child->IsVisible() && !child->IsFloat()) items.push_back(ReadItem(child, inner, vertical));
  }
  if (items.empty()) return;
  const int innerMain = vertical ? inner.height() : inner.width();
  const int innerCross = vertical ? inner.width() : inner.height();
  std::int64_t available = innerMain - static_cast<std::int64_t>(childPadding) * (items.size() - 1);
  // These point into `items`, which must not grow from here on.
  std::vector<FlowItem*> stretching;
  for (FlowItem& item : items) {
    available -= item.leadPad + item.trailPad;
    // An estimate of zero or less along the flow means that the child takes a share of the free
    // space.
    item.stretches = item.fixedMain <= 0;
    if (item.stretches) {
      stretching.push_back(&item);
    } else {
      item.main = ClampSize(item.fixedMain, item.minMain, item.maxMain);
      available -= item.main;
    }
  }
  // `available` may be negative here. Shares then drop to zero but minimums still hold, so the
  // children can run past the inner area.
  ShareStretch(stretching, available);

  std::int64_t cursor = vertical ? inner.top : inner.left;
  const int crossStart = vertical ? inner.left : inner.top;
  for (const FlowItem& item : items) {
    cursor += item.leadPad;
    // Across the flow, a child without a size of its own fills the inner area less its padding:
    // 100 across with pads of 10 and 5 gives 85, before the bounds apply.
    int cross = ClampSize(item.fixedCross > 0 ? item.fixedCross
                                              : std::int64_t{innerCross} - item.crossLeadPad - item.crossTrailPad,
                          item.minCross, item.maxCross);
    int mainStart = static_cast<int>(cursor);
    int crossAt = crossStart + item.crossLeadPad;
    Rect rect = vertical ? Rect{crossAt, mainStart, crossAt + cross, mainStart + item.main}
                         : Rect{mainStart, crossAt, mainStart + item.main, crossAt + cross};
    item.control->Arrange(rect);
    // With a gap of 5, an item with lead pad 2, size 20 and trail pad 3 that begins at cursor 0 is
    // placed at 2 and leaves the cursor at 30.
    cursor += item.main + item.trailPad + childPadding;
  }
}

std::vector<Control*> Items(const Container& container) {
  std::vector<Control*> items;
  for (std::size_t i = 0; i < container.Count(); ++i) items.push_back(container.ItemAt(i));
  return items;
}

}  // namespace

std::string_view VerticalLayout::ClassName() const { return "VerticalLayoutUI"; }

void VerticalLayout::ArrangeChildren(const Rect& inner) { ArrangeFlow(Items(*this), inner, ChildPadding(), true); }

std::string_view HorizontalLayout::ClassName() const { return "HorizontalLayoutUI"; }

void HorizontalLayout::ArrangeChildren(const Rect& inner) { ArrangeFlow(Items(*this), inner, ChildPadding(), false); }

std::string_view TabLayout::ClassName() const { return "TabLayoutUI"; }

// `current_` may lie beyond the last page, after PreselectItem for instance. It is limited only in
// the result: a stored 5 with three pages reads as 2, and as 5 once six pages exist.
int TabLayout::CurrentSel() const {
  TreeLock lock(TreeMutex());
  int count = static_cast<int>(Count());
  return count == 0 ? -1 : std::min(current_, count - 1);
}

// An index out of range changes nothing. Otherwise every page's visibility is set, so exactly the
// selected one is shown.
bool TabLayout::SelectItem(int index) {
  TreeLock lock(TreeMutex());
  if (index < 0 || index >= static_cast<int>(Count())) return false;
  current_ = index;
  for (int i = 0; i < static_cast<int>(Count()); ++i) ItemAt(static_cast<std::size_t>(i))->SetVisible(i == index);
  NeedLayout();
  return true;
}

// Accepts an index whose page does not exist yet and remembers it for when the pages are added.
// For an existing page it calls SelectItem with the lock already held, so the tree lock has to be
// re-entrant.
bool TabLayout::PreselectItem(int index) {
  TreeLock lock(TreeMutex());
  if (index < 0) return false;
  if (index < static_cast<int>(Count())) return SelectItem(index);
  current_ = index;
  NeedLayout();
  return true;
}

void TabLayout::ArrangeChildren(const Rect& inner) {
  int selected = CurrentSel();
  // Pages added since the last selection are hidden here; the selected one keeps the
  // visibility its owner gave it.
  for (int i = 0; i < static_cast<int>(Count()); ++i) {
    Control* page = ItemAt(static_cast<std::size_t>(i));
    if (i != selected) {
      page->SetVisible(false);
    } else if (page->IsVisible() && !page->IsFloat()) {
      // The page gets the whole inner area; its padding is not taken off here.
      page->Arrange(inner);
    }
  }
}

}  // namespace ui
