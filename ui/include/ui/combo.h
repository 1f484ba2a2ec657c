// A drop-down list of text items (ListLabelElements added with Add). It shows the selected
// item's text; a click opens the list below it, painted over everything else (the window's
// overlay); a click on an item selects it and closes the list, a click elsewhere closes it;
// the wheel and the Up/Down keys move the selection; Escape closes.
// While open, Position() covers the combo and its drop list, so the window's overlay painting
// and hit testing reach the list; ComboRect() is always the combo itself.
// Every public method takes the tree lock (any thread).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/container.h"
#include "ui/list.h"

namespace ui {

class Combo : public Container, public ListOwner {
 public:
  // Items without a fixed height get this.
  static constexpr int kDefaultItemHeight = 22;

  Combo();
  std::string_view ClassName() const override;

  // The selected item, -1 when none.
  int CurSel() const;
  // Selects item `index`, shows its text and, with `notify`, posts "itemselect" (wParam new,
  // lParam old). False, posting nothing, for no such item or when it is already selected.
  bool SelectItem(int index, bool notify = true);

  bool IsOpen() const;
  // Opening needs a host (the overlay); false when detached, disabled or without items.
  bool Open();
  void Close();

  Rect ComboRect() const;
  // Width and height of the drop list; 0 width: the combo's, 0 height: all items.
  Size DropBoxSize() const;
  void SetDropBoxSize(Size size);
  Rect TextPadding() const;
  void SetTextPadding(const Rect& padding);
  bool SetNormalImage(std::string_view image);
  bool SetHotImage(std::string_view image);
  bool SetPushedImage(std::string_view image);
  ListItemStyle Style() const;
  void SetStyle(const ListItemStyle& style);

  void Arrange(const Rect& rect) override;
  // Only the combo itself answers; its items are reached through its own events.
  Control* FindAt(Point point) override;
  void HandleEvent(const Event& event) override;

  const ListItemStyle& ItemStyle() const override;
  bool IsRowHot(const Control& row) const override;
  void RowPressed(Control& row) override;

 protected:
  void ArrangeChildren(const Rect& inner) override;
  void PaintBackground(Painter& painter) override;
  void PaintStatusImages(Painter& painter) override;
  void PaintText(Painter& painter) override;
  void PaintBorder(Painter& painter) override;
  void PaintChildren(Painter& painter) override;

 private:
  Rect DropRect() const;
  int ItemAtPoint(Point point) const;
  void MoveSelection(int step);
  void KeepSelectionVisible();

  Rect comboRect_;
  bool open_ = false;
  int hotItem_ = -1;
  int dropScroll_ = 0;
  Size dropBoxSize_{0, 150};
  Rect textPadding_;
  std::string normalImage_;
  std::string hotImage_;
  std::string pushedImage_;
  ListItemStyle style_;
};

}  // namespace ui
