#include "ui/combo.h"

#include <algorithm>
#include <memory>

#include "controls/class_tables.h"
#include "controls/item_style_attributes.h"

namespace ui {
namespace {

constexpr Color kDropBackground = 0xFFFFFFFF;
constexpr Color kDropBorder = 0xFFA0A0A0;

// DropRect, KeepSelectionVisible and ArrangeChildren share this height, which keeps scroll offsets
// and row positions in step.
int ItemHeight(const Control& item) {
  return item.FixedHeight() > 0 ? item.FixedHeight() : Combo::kDefaultItemHeight;
}

}  // namespace

Combo::Combo() = default;

std::string_view Combo::ClassName() const { return "ComboUI"; }

// Finds the first selected item by scanning. Children of other types are skipped but still count
// towards the index; -1 means no selection.
int Combo::CurSel() const {
  TreeLock lock(TreeMutex());
  for (std::size_t i = 0; i < Count(); ++i) {
    auto* item = dynamic_cast<ListLabelElement*>(ItemAt(i));
    if (item != nullptr && item->IsSelected()) return static_cast<int>(i);
  }
  return -1;
}

// Returns false and posts nothing when the index is negative, the child is not a ListLabelElement,
// or it is already selected. The event carries the new index and the old one, which is -1 if
// nothing was selected.
bool Combo::SelectItem(int index, bool notify) {
  TreeLock lock(TreeMutex());
  auto* item = index >= 0 ? dynamic_cast<ListLabelElement*>(ItemAt(static_cast<std::size_t>(index))) : nullptr;
  int old = CurSel();
  if (item == nullptr || old == index) return false;
  // The static_cast holds because CurSel answers only with indexes of ListLabelElement children.
  if (old >= 0) static_cast<ListLabelElement*>(ItemAt(static_cast<std::size_t>(old)))->SetSelected(false);
  item->SetSelected(true);
  Container::SetText(item->Text());
  KeepSelectionVisible();
  if (notify) Post("itemselect", static_cast<std::uintptr_t>(index), old);
  return true;
}

bool Combo::IsOpen() const { return Locked(open_); }

// Succeeds at once if already open; otherwise it needs a host, enabled input, visibility and at
// least one item.
bool Combo::Open() {
  TreeLock lock(TreeMutex());
  ControlHost* host = Host();
  if (open_) return true;
  if (host == nullptr || !IsInputEnabled() || !IsVisible() || Count() == 0) return false;
  open_ = true;
  hotItem_ = CurSel();
  KeepSelectionVisible();
  // KeepSelectionVisible returns early when nothing is selected, so the position is widened here
  // as well.
  Container::Arrange(comboRect_.Union(DropRect()));
  host->SetOverlay(this);
  Invalidate();
  return true;
}

void Combo::Close() {
  TreeLock lock(TreeMutex());
  if (!open_) return;
  // Repaint is asked for twice: here while the position still spans the drop, and again once it
  // has shrunk to the box.
  Invalidate();
  open_ = false;
  hotItem_ = -1;
  Container::Arrange(comboRect_);
  ControlHost* host = Host();
  // Another control may have become the overlay since, and it must not be removed.
  if (host != nullptr && host->Overlay() == this) host->SetOverlay(nullptr);
  Invalidate();
}

Rect Combo::ComboRect() const { return Locked(comboRect_); }

Size Combo::DropBoxSize() const { return Locked(dropBoxSize_); }

// A zero width means the box's width, and a zero height means the summed height of the items.
void Combo::SetDropBoxSize(Size size) {
  TreeLock lock(TreeMutex());
  dropBoxSize_ = {std::max(size.cx, 0), std::max(size.cy, 0)};
  if (open_) Container::Arrange(comboRect_.Union(DropRect()));
  Invalidate();
}

Rect Combo::TextPadding() const { return Locked(textPadding_); }

void Combo::SetTextPadding(const Rect& padding) { Locked<kRepaint>(textPadding_, padding); }

bool Combo::SetNormalImage(std::string_view image) { return Locked<kImage>(normalImage_, image); }

bool Combo::SetHotImage(std::string_view image) { return Locked<kImage>(hotImage_, image); }

bool Combo::SetPushedImage(std::string_view image) { return Locked<kImage>(pushedImage_, image); }

ListItemStyle Combo::Style() const { return Locked(style_); }

void Combo::SetStyle(const ListItemStyle& style) { Locked<kRepaint>(style_, style); }

// comboRect_ is set first because DropRect is derived from it. Open, Close and the scrolling code
// call Container::Arrange directly, so the widened rectangle does not overwrite comboRect_.
void Combo::Arrange(const Rect& rect) {
  TreeLock lock(TreeMutex());
  comboRect_ = rect;
  Container::Arrange(open_ ? rect.Union(DropRect()) : rect);
}

// Answers with the combo itself even over a row, so HandleEvent has to map points to items.
Control* Combo::FindAt(Point point) {
  TreeLock lock(TreeMutex());
  if (!IsVisible() || !IsMouseEnabled() || !Position().Contains(point)) return nullptr;
  return this;
}

void Combo::HandleEvent(const Event& event) {
  TreeLock lock(TreeMutex());
  switch (event.kind) {
    case EventKind::ButtonDown:
      // While open, a press on an item selects it and closes, and a press outside the drop, the
      // box included, closes. A press inside the drop but on no item leaves it open.
      if (!open_) {
        if (IsInputEnabled() && comboRect_.Contains(event.point)) Open();
      } else if (int item = ItemAtPoint(event.point); item >= 0) {
        SelectItem(item);
        Close();
      } else if (!DropRect().Contains(event.point)) {
        Close();
      }
      return;
    case EventKind::ButtonUp:
    case EventKind::DoubleClick:
      return;
    case EventKind::MouseMove:
      if (open_) {
        int item = ItemAtPoint(event.point);
        // Moving off the rows keeps the last hot one.
        if (item != hotItem_ && item >= 0) {
          hotItem_ = item;
          Invalidate();
        }
      }
      break;
    case EventKind::Wheel:
      if (IsInputEnabled()) MoveSelection(event.wheelDelta > 0 ? -1 : 1);
      return;
    case EventKind::KeyDown:
      if (event.key == kKeyEscape || event.key == kKeyEnter) Close();
      // Arrow keys change the selection at once, whether the drop is open or not, so closing has
      // nothing left to commit.
      if (event.key == kKeyUp) MoveSelection(-1);
      if (event.key == kKeyDown) MoveSelection(1);
      return;
    case EventKind::KillFocus:
      Close();
      break;
    default:
      break;
  }
  Container::HandleEvent(event);
}

const ListItemStyle& Combo::ItemStyle() const { return style_; }

bool Combo::IsRowHot(const Control& row) const {
  return open_ && hotItem_ >= 0 && IndexOf(&row) == hotItem_;
}

void Combo::RowPressed(Control& row) {
  TreeLock lock(TreeMutex());
  SelectItem(IndexOf(&row));
  Close();
}

// A box of {10, 10, 110, 30} with no drop size set and three items 20 high gives {10, 30, 110,
// 90}.
Rect Combo::DropRect() const {
  int width = dropBoxSize_.cx > 0 ? dropBoxSize_.cx : comboRect_.width();
  int height = dropBoxSize_.cy;
  if (height == 0) {
    for (std::size_t i = 0; i < Count(); ++i) height += ItemHeight(*ItemAt(i));
  }
  return {comboRect_.left, comboRect_.bottom, comboRect_.left + width, comboRect_.bottom + height};
}

int Combo::ItemAtPoint(Point point) const {
  Rect drop = DropRect();
  // Rows scrolled out of view have positions outside the drop, so the drop is tested before them.
  if (!open_ || !drop.Contains(point)) return -1;
  for (std::size_t i = 0; i < Count(); ++i) {
    if (ItemAt(i)->Position().Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

// With nothing selected, either direction picks item 0. At the ends the clamp yields the current
// index, which SelectItem turns down, so no event is posted.
void Combo::MoveSelection(int step) {
  int count = static_cast<int>(Count());
  if (count == 0) return;
  int current = CurSel();
  int next = current < 0 ? 0 : std::clamp(current + step, 0, count - 1);
  SelectItem(next);
}

// Scrolls just far enough. With items 20 high and a drop of 60, item 4 spans 80 to 100 and moves
// the scroll from 0 to 40; going back to item 1 then sets it to 20. The top is checked last, so an
// item taller than the drop shows its top.
void Combo::KeepSelectionVisible() {
  int selected = CurSel();
  if (selected < 0) return;
  int top = 0;
  for (int i = 0; i < selected; ++i) top += ItemHeight(*ItemAt(static_cast<std::size_t>(i)));
  int bottom = top + ItemHeight(*ItemAt(static_cast<std::size_t>(selected)));
  int height = DropRect().height();
  if (bottom - dropScroll_ > height) dropScroll_ = bottom - height;
  if (top < dropScroll_) dropScroll_ = top;
  if (open_) Container::Arrange(comboRect_.Union(DropRect()));
}

// Ignores the given rectangle, which may include the box. Rows are inset by 1 on each side for the
// border PaintChildren draws.
void Combo::ArrangeChildren(const Rect&) {
  Rect drop = DropRect();
  int y = drop.top - dropScroll_;
  for (const std::unique_ptr<Control>& item : Children()) {
    int height = ItemHeight(*item);
    item->Arrange({drop.left + 1, y, drop.right - 1, y + height});
    y += height;
  }
}

void Combo::PaintBackground(Painter& painter) {
  TreeLock lock(TreeMutex());
  // Paints over comboRect_, not the position, which also covers the drop while open.
  if ((BkColor() >> 24) != 0) painter.FillRect(comboRect_, BkColor());
  std::optional<ImageSpec> picture = ParseImageSpec(BkImage());
  ControlHost* host = Host();
  if (picture && !picture->empty() && host != nullptr) painter.DrawImage(comboRect_, *picture, host->SkinFolder());
}

void Combo::PaintStatusImages(Painter& painter) {
  TreeLock lock(TreeMutex());
  const std::string* chosen = &normalImage_;
  if (IsEnabled() && (open_ || IsPushed()) && !pushedImage_.empty()) {
    chosen = &pushedImage_;
  } else if (IsEnabled() && IsHot() && !hotImage_.empty()) {
    chosen = &hotImage_;
  }
  std::optional<ImageSpec> picture = ParseImageSpec(*chosen);
  ControlHost* host = Host();
  if (picture && !picture->empty() && host != nullptr) painter.DrawImage(comboRect_, *picture, host->SkinFolder());
}

void Combo::PaintText(Painter& painter) {
  TreeLock lock(TreeMutex());
  std::string text = Text();
  ControlHost* host = Host();
  if (text.empty() || host == nullptr) return;
  painter.DrawText(comboRect_.Deflate(textPadding_), text, host->Font(style_.font), style_.textColor,
                   kAlignLeft | kAlignVCenter | kSingleLine | kEndEllipsis);
}

void Combo::PaintBorder(Painter& painter) {
  TreeLock lock(TreeMutex());
  if (BorderSize() > 0) painter.DrawBorder(comboRect_, BorderSize(), BorderColor(), BorderRound());
}

void Combo::PaintChildren(Painter& painter) {
  if (!open_) return;
  Rect drop = DropRect();
  painter.PushClip(drop);
  painter.FillRect(drop, kDropBackground);
  for (const std::unique_ptr<Control>& item : Children()) {
    if (item->Position().Intersect(drop).empty()) continue;
    item->Paint(painter);
  }
  // Drawn after the rows so that the border lies on top of them.
  painter.DrawBorder(drop, 1, kDropBorder, {});
  painter.PopClip();
}

namespace detail {

ControlClass ComboClass() {
  ControlClass entry{"Combo", "ComboUI", "ContainerUI", [] { return std::make_unique<Combo>(); }, {}};
  entry.attributes["dropboxsize"] = MakeSetter<Combo>(ParseSize, [](Combo& combo, Size size) {
    // Negative sizes are refused here, while SetDropBoxSize would turn them into zero.
    if (size.cx < 0 || size.cy < 0) return false;
    combo.SetDropBoxSize(size);
    return true;
  });
  entry.attributes["textpadding"] = MakeSetter<Combo>(ParseRect, &Combo::SetTextPadding);
  entry.attributes["normalimage"] = MakeSetter<Combo>(ParseImageText, &Combo::SetNormalImage);
  entry.attributes["hotimage"] = MakeSetter<Combo>(ParseImageText, &Combo::SetHotImage);
  entry.attributes["pushedimage"] = MakeSetter<Combo>(ParseImageText, &Combo::SetPushedImage);
  AddItemStyleAttributes<Combo>(entry);
  return entry;
}

}  // namespace detail
}  // namespace ui
