#include "ui/list.h"

#include <algorithm>
#include <memory>

#include "controls/class_tables.h"
#include "controls/item_style_attributes.h"

namespace ui {
namespace {

bool IsHeader(const Control& control) { return dynamic_cast<const ListHeader*>(&control) != nullptr; }

bool IsRowSelected(const Control& row) {
  if (auto* label = dynamic_cast<const ListLabelElement*>(&row); label != nullptr) return label->IsSelected();
  if (auto* element = dynamic_cast<const ListContainerElement*>(&row); element != nullptr) return element->IsSelected();
  // Other kinds of control may be rows too, but they carry no selection.
  return false;
}

// Layout and ContentHeight both take heights from here, which keeps the scroll range equal to what
// is really laid out.
int RowHeight(const Control& row) { return row.FixedHeight() > 0 ? row.FixedHeight() : List::kDefaultRowHeight; }

}  // namespace

std::string_view List::ClassName() const { return "ListUI"; }

void List::SetRowSelected(Control& row, bool selected) {
  if (auto* label = dynamic_cast<ListLabelElement*>(&row); label != nullptr) label->SetSelected(selected);
  if (auto* element = dynamic_cast<ListContainerElement*>(&row); element != nullptr) element->SetSelected(selected);
}

bool List::Add(std::unique_ptr<Control> control) {
  TreeLock lock(TreeMutex());
  // Count() is one past the last row, so AddAt finds no row there and appends.
  return AddAt(std::move(control), Count());
}

bool List::AddAt(std::unique_ptr<Control> control, std::size_t index) {
  TreeLock lock(TreeMutex());
  if (control == nullptr) return false;
  if (IsHeader(*control)) {
    if (Header() != nullptr) return false;
    // The header goes to child 0 whatever index was asked for, and a second header is refused.
    return Container::AddAt(std::move(control), 0);
  }
  std::size_t at = Container::Count();
  // Turns a row index into a child index. With a header at child 0, row index 2 is child 3, and
  // the new row goes in there. An index past the last row leaves at at the end.
  if (Control* before = GetItemAt(index); before != nullptr) at = static_cast<std::size_t>(IndexOf(before));
  return Container::AddAt(std::move(control), at);
}

std::size_t List::Count() const {
  TreeLock lock(TreeMutex());
  return Container::Count() - (Header() != nullptr ? 1 : 0);
}

Control* List::GetItemAt(std::size_t index) const {
  TreeLock lock(TreeMutex());
  for (const std::unique_ptr<Control>& child : Children()) {
    if (IsHeader(*child)) continue;
    if (index == 0) return child.get();
    --index;
  }
  return nullptr;
}

int List::GetItemIndex(const Control* row) const {
  TreeLock lock(TreeMutex());
  int index = 0;
  for (const std::unique_ptr<Control>& child : Children()) {
    if (IsHeader(*child)) continue;
    if (child.get() == row) return index;
    ++index;
  }
  return -1;
}

// Takes out row 0 until none is left, since the following rows move up after each removal. The
// header stays.
void List::RemoveAll() {
  TreeLock lock(TreeMutex());
  while (Control* row = GetItemAt(0)) Container::Remove(row);
  rowScroll_ = 0;
  NeedLayout();
}

ListHeader* List::Header() const {
  TreeLock lock(TreeMutex());
  for (const std::unique_ptr<Control>& child : Children()) {
    if (auto* header = dynamic_cast<ListHeader*>(child.get()); header != nullptr) return header;
  }
  return nullptr;
}

bool List::IsHeaderShown() const { return Locked(headerShown_); }

void List::SetHeaderShown(bool shown) {
  TreeLock lock(TreeMutex());
  headerShown_ = shown;
  NeedLayout();
}

int List::CurSel() const {
  TreeLock lock(TreeMutex());
  int index = 0;
  for (const std::unique_ptr<Control>& child : Children()) {
    if (IsHeader(*child)) continue;
    if (IsRowSelected(*child)) return index;
    ++index;
  }
  return -1;
}

bool List::SelectItem(int index, bool notify) {
  TreeLock lock(TreeMutex());
  Control* row = index >= 0 ? GetItemAt(static_cast<std::size_t>(index)) : nullptr;
  int old = CurSel();
  // An index without a row, including a negative one, leaves the current selection in place.
  // Selecting the row that is already selected returns false and posts nothing.
  if (row == nullptr || old == index) return false;
  // The old row is cleared before the new one is set, so CurSel does not find two selected rows.
  if (old >= 0) SetRowSelected(*GetItemAt(static_cast<std::size_t>(old)), false);
  SetRowSelected(*row, true);
  // The message carries the new index and the old one, which is -1 if no row was selected.
  if (notify) Post("itemselect", static_cast<std::uintptr_t>(index), old);
  return true;
}

int List::RowScroll() const { return Locked(rowScroll_); }

int List::ScrollBarOffset() const { return rowScroll_; }

void List::SetRowScroll(int y) {
  TreeLock lock(TreeMutex());
  // With 300 pixels of rows in a body of 200 the limit is 100, so a request for 130 ends at 100.
  // Rows that all fit give a limit of 0.
  int limit = std::max(0, ContentHeight() - body_.height());
  if (!ChangeLayout(rowScroll_, std::clamp(y, 0, limit))) return;
  Invalidate();
}

ListItemStyle List::Style() const { return Locked(style_); }

void List::SetStyle(const ListItemStyle& style) { Locked<kRepaint>(style_, style); }

Control* List::FindAt(Point point) {
  TreeLock lock(TreeMutex());
  if (!IsVisible() || !Position().Contains(point)) return nullptr;
  // A disabled list answers for its whole area, so its rows are not reached.
  if (!IsEnabled()) return this;
  // The bar is tested before header and rows, so a press on it reaches the list, whose HandleEvent
  // does the scrolling.
  if (VBar().Track().Contains(point)) return this;
  ListHeader* header = Header();
  if (header != nullptr && headerShown_ && header->Position().Contains(point)) {
    Control* hit = header->FindAt(point);
    return hit != nullptr ? hit : this;
  }
  // A row scrolled partly under the header still has a position reaching outside the body. This
  // test keeps that covered part from being hit.
  if (body_.Contains(point)) {
    for (const std::unique_ptr<Control>& child : Children()) {
      if (IsHeader(*child)) continue;
      if (Control* hit = child->FindAt(point); hit != nullptr) return hit;
    }
  }
  return IsMouseEnabled() ? this : nullptr;
}

void List::HandleEvent(const Event& event) {
  TreeLock lock(TreeMutex());
  if (event.kind == EventKind::Wheel) {
    // A wheel notch is 120 units, so one notch moves the rows by kWheelStep. Multiplying before
    // dividing keeps the part of a step that a smaller delta stands for.
    if (HasVScrollBar()) SetRowScroll(rowScroll_ - event.wheelDelta * kWheelStep / 120);
    return;
  }
  if (HandleScrollBarEvent(event, rowScroll_, [this](int y) { SetRowScroll(y); })) return;
  Control::HandleEvent(event);
}

const ListItemStyle& List::ItemStyle() const { return style_; }

bool List::IsRowHot(const Control& row) const { return row.IsHot(); }

void List::RowPressed(Control& row) {
  TreeLock lock(TreeMutex());
  int index = GetItemIndex(&row);
  // A control that is not a row of this list has index -1 and is ignored.
  if (index >= 0) SelectItem(index);
}

int List::ContentHeight() const {
  int height = 0;
  for (const std::unique_ptr<Control>& child : Children()) {
    // Hidden rows take no space, matching ArrangeChildren, which skips them.
    if (!IsHeader(*child) && child->IsVisible()) height += RowHeight(*child);
  }
  return height;
}

void List::Arrange(const Rect& rect) {
  TreeLock lock(TreeMutex());
  // The rows scroll by RowScroll under the header, not by the container's offset.
  Control::Arrange(rect);
  ArrangeChildren(rect.Deflate(Inset()));
  ArrangeFloats(rect);
}

void List::ArrangeChildren(const Rect& inner) {
  int top = inner.top;
  if (ListHeader* header = Header(); header != nullptr) {
    // A hidden header still gives the columns their widths.
    int height = header->FixedHeight() > 0 ? header->FixedHeight() : kDefaultHeaderHeight;
    if (!headerShown_ || !header->IsVisible()) height = 0;
    header->Arrange({inner.left, top, inner.right, std::min(top + height, inner.bottom)});
    top += height;
  }
  // The minimum keeps the body from turning inside out when the header is taller than the list: it
  // becomes empty instead.
  body_ = {inner.left, std::min(top, inner.bottom), inner.right, inner.bottom};
  const int content = ContentHeight();
  // The bar has to be arranged before the rows, because whether it is shown decides where their
  // right edge lies.
  VBar().Arrange(body_, HasVScrollBar() ? content : 0, VBarStyle().width);
  // Clamped again here because rows may have gone or the list may have grown. An offset of 100
  // drops to 50 when the content is now 250 pixels and the body 200.
  rowScroll_ = HasVScrollBar() ? std::clamp(rowScroll_, 0, std::max(0, content - body_.height())) : 0;
  const int rowsRight = VBar().Shown() ? VBar().Track().left : inner.right;
  // With the body at 24 and an offset of 30 the first row starts at -6, partly hidden above the
  // body.
  int y = body_.top - rowScroll_;
  for (const std::unique_ptr<Control>& child : Children()) {
    if (IsHeader(*child) || !child->IsVisible()) continue;
    int height = RowHeight(*child);
    child->Arrange({inner.left, y, rowsRight, y + height});
    y += height;
  }
}

void List::PaintChildren(Painter& painter) {
  ListHeader* header = Header();
  if (header != nullptr && headerShown_) header->Paint(painter);
  // The clip keeps rows that are scrolled halfway out from painting over the header or below the
  // list.
  painter.PushClip(body_);
  for (const std::unique_ptr<Control>& child : Children()) {
    if (!IsHeader(*child) && !child->Position().Intersect(body_).empty()) child->Paint(painter);
  }
  painter.PopClip();
  PaintScrollBar(painter, rowScroll_);
}

namespace detail {

ControlClass ListClass() {
  ControlClass entry{"List", "ListUI", "VerticalLayoutUI", [] { return std::make_unique<List>(); }, {}};
  entry.attributes["header"] = [](Control& control, std::string_view value) {
    auto* list = dynamic_cast<List*>(&control);
    if (list == nullptr) return false;
    // "hidden" is accepted besides the usual boolean words. Other text is refused and leaves the
    // header as it is.
    std::optional<bool> shown = value == "hidden" ? std::optional<bool>(false) : ParseBool(value);
    if (!shown) return false;
    list->SetHeaderShown(*shown);
    return true;
  };
  AddItemStyleAttributes<List>(entry);
  return entry;
}

}  // namespace detail
}  // namespace ui
