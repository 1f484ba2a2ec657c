#include <algorithm>
#include <functional>
#include <memory>

#include "controls/class_tables.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/list.h"

namespace ui {
namespace {

// Gives null when the row has no parent or its parent is not a ListOwner. Callers then skip their
// work.
ListOwner* OwnerOf(const Control& row) { return dynamic_cast<ListOwner*>(row.Parent()); }

// A row's selected or hot background and image, then the line under it.
void PaintRowBackground(Painter& painter, Control& row, bool selected,
                        const std::function<void(std::string_view)>& drawImage) {
  ListOwner* owner = OwnerOf(row);
  if (owner == nullptr) return;
  const ListItemStyle& style = owner->ItemStyle();
  Rect rect = row.Position();
  // Selection wins over hot, so a selected row under the mouse keeps its selected look.
  bool hot = !selected && owner->IsRowHot(row);
  Color fill = selected ? style.selectedBkColor : hot ? style.hotBkColor : 0;
  // The top byte is the alpha value. A color with alpha 0 paints nothing and so serves as "no
  // fill", as it does for the line below.
  if ((fill >> 24) != 0) painter.FillRect(rect, fill);
  // The empty string in the last branch makes the whole expression a temporary, and binding it to
  // a const reference keeps it alive until the function ends.
  const std::string& image = selected ? style.selectedImage : hot ? style.hotImage : std::string();
  if (!image.empty()) drawImage(image);
  // The line is one pixel high and lies inside the row: for a bottom edge of 60 it covers 59 to
  // 60.
  if ((style.lineColor >> 24) != 0) painter.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, style.lineColor);
}

// A press on a row: the row posts "itemclick" and its owner selects it.
void PressRow(Control& row, const Event& event, const std::function<void()>& postClick) {
  if (event.kind != EventKind::ButtonDown || !row.IsInputEnabled()) return;
  ListOwner* owner = OwnerOf(row);
  if (owner == nullptr) return;
  // The click is posted before the owner is told, so "itemclick" is posted ahead of the list's
  // "itemselect".
  postClick();
  owner->RowPressed(row);
}

}  // namespace

ListHeaderItem::ListHeaderItem() = default;

std::string_view ListHeaderItem::ClassName() const { return "ListHeaderItemUI"; }

std::string_view ListHeader::ClassName() const { return "ListHeaderUI"; }

std::string_view ListLabelElement::ClassName() const { return "ListLabelElementUI"; }

bool ListLabelElement::IsSelected() const { return Locked(selected_); }

// Changes this row alone and takes no lock. List::SelectItem calls it under the tree lock and
// clears the previously selected row itself.
void ListLabelElement::SetSelected(bool selected) {
  selected_ = selected;
  Invalidate();
}

void ListLabelElement::HandleEvent(const Event& event) {
  TreeLock lock(TreeMutex());
  PressRow(*this, event, [this] { Post("itemclick"); });
  Control::HandleEvent(event);
}

void ListLabelElement::PaintBackground(Painter& painter) {
  TreeLock lock(TreeMutex());
  Control::PaintBackground(painter);
  PaintRowBackground(painter, *this, selected_, [&](std::string_view image) { DrawImage(painter, image); });
}

void ListLabelElement::PaintText(Painter& painter) {
  TreeLock lock(TreeMutex());
  ListOwner* owner = OwnerOf(*this);
  ControlHost* host = Host();
  std::string text = Text();
  // The style comes from the owner and the font from the host, so a row lacking either draws no
  // text.
  if (owner == nullptr || host == nullptr || text.empty()) return;
  const ListItemStyle& style = owner->ItemStyle();
  painter.DrawText(Position().Deflate(style.textPadding), text, host->Font(style.font), style.textColor,
                   kAlignLeft | kAlignVCenter | kSingleLine | kEndEllipsis);
}

std::string_view ListContainerElement::ClassName() const { return "ListContainerElementUI"; }

bool ListContainerElement::IsSelected() const { return Locked(selected_); }

void ListContainerElement::SetSelected(bool selected) {
  selected_ = selected;
  Invalidate();
}

void ListContainerElement::HandleEvent(const Event& event) {
  TreeLock lock(TreeMutex());
  PressRow(*this, event, [this] { Post("itemclick"); });
  HorizontalLayout::HandleEvent(event);
}

Control* ListContainerElement::FindAt(Point point) {
  TreeLock lock(TreeMutex());
  Control* hit = HorizontalLayout::FindAt(point);
  if (hit == nullptr || hit == this) return hit;
  // These controls need their own input and keep the hit. A hit on another child, such as a label
  // in a cell, is given to the row, so pressing there selects it.
  if (dynamic_cast<Button*>(hit) != nullptr || dynamic_cast<Edit*>(hit) != nullptr ||
      dynamic_cast<Combo*>(hit) != nullptr) {
    return hit;
  }
  // A child reaching outside the row keeps a hit that lies beyond the row's own area.
  return Position().Contains(point) ? this : hit;
}

void ListContainerElement::ArrangeChildren(const Rect& inner) {
  auto* list = dynamic_cast<List*>(Parent());
  ListHeader* header = list != nullptr ? list->Header() : nullptr;
  // Without columns to follow, the cells are laid out as in a plain horizontal layout.
  if (header == nullptr || header->Count() == 0) {
    HorizontalLayout::ArrangeChildren(inner);
    return;
  }
  // Cells line up under the header's columns: the i-th flowing cell starts where the i-th
  // column does and, without a width of its own, is as wide as that column.
  int headerLeft = header->Position().left;
  int x = inner.left;
  std::size_t column = 0;
  for (const std::unique_ptr<Control>& child : Children()) {
    if (!child->IsVisible() || child->IsFloat()) continue;
    int width = child->FixedWidth();
    if (column < header->Count()) {
      Rect columnRect = header->ItemAt(column)->Position();
      // Only the column's distance from the header's left edge counts. With the header at 10, the
      // column at 110 and the row's inside at 12, the cell starts at 112.
      x = inner.left + (columnRect.left - headerLeft);
      if (width == 0) width = columnRect.width();
    }
    // Hidden and floating cells were skipped above and use up no column. Cells beyond the last
    // column follow directly after the previous one.
    ++column;
    int height = child->FixedHeight() > 0 ? std::min(child->FixedHeight(), inner.height()) : inner.height();
    child->Arrange({x, inner.top, std::min(x + width, inner.right), inner.top + height});
    x += width;
  }
}

void ListContainerElement::PaintBackground(Painter& painter) {
  TreeLock lock(TreeMutex());
  // The base background goes first, so the selected or hot fill is painted over it.
  HorizontalLayout::PaintBackground(painter);
  PaintRowBackground(painter, *this, selected_, [&](std::string_view image) { DrawImage(painter, image); });
}

namespace detail {

ControlClass ListHeaderClass() {
  return {"ListHeader", "ListHeaderUI", "HorizontalLayoutUI", [] { return std::make_unique<ListHeader>(); }, {}};
}

ControlClass ListHeaderItemClass() {
  return {"ListHeaderItem", "ListHeaderItemUI", "ButtonUI", [] { return std::make_unique<ListHeaderItem>(); }, {}};
}

ControlClass ListLabelElementClass() {
  return {"ListLabelElement", "ListLabelElementUI", "ControlUI",
          [] { return std::make_unique<ListLabelElement>(); }, {}};
}

ControlClass ListContainerElementClass() {
  return {"ListContainerElement", "ListContainerElementUI", "HorizontalLayoutUI",
          [] { return std::make_unique<ListContainerElement>(); }, {}};
}

}  // namespace detail
}  // namespace ui
