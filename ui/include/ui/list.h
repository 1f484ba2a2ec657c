// A list of rows under an optional header of columns, and its parts:
// - ListHeader: a horizontal row of ListHeaderItems (the columns, each with its width).
// - ListLabelElement: a row that shows one text.
// - ListContainerElement: a row that holds controls; without fixed widths of their own, its
//   cells take the widths of the header's columns.
// The header goes above the rows whatever its place among the list's children. Rows paint
// with their list's item style (font, colours, selected and hot backgrounds and images).
// Every public method takes the tree lock (any thread).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "ui/button.h"
#include "ui/container.h"

namespace ui {

// How the rows of a list (or the items of a combo's drop list) paint.
struct ListItemStyle {
  int font = -1;
  Color textColor = 0xFF000000;
  Rect textPadding;
  Color selectedBkColor = 0;
  std::string selectedImage;
  Color hotBkColor = 0;
  std::string hotImage;
  Color lineColor = 0;  // a line under each row; 0: none
  friend bool operator==(const ListItemStyle&, const ListItemStyle&) = default;
};

// What a row reads of the control holding it.
class ListOwner {
 public:
  virtual ~ListOwner() = default;
  // Under the tree lock.
  virtual const ListItemStyle& ItemStyle() const = 0;
  virtual bool IsRowHot(const Control& row) const = 0;
  // The row was pressed: the owner selects it.
  virtual void RowPressed(Control& row) = 0;
};

class ListHeaderItem : public Button {
 public:
  ListHeaderItem();
  std::string_view ClassName() const override;
};

class ListHeader : public HorizontalLayout {
 public:
  std::string_view ClassName() const override;
};

class ListLabelElement : public Control {
 public:
  std::string_view ClassName() const override;
  // Kept by the owning list or combo (List::SelectItem).
  bool IsSelected() const;
  void HandleEvent(const Event& event) override;

 protected:
  void PaintBackground(Painter& painter) override;
  void PaintText(Painter& painter) override;

 private:
  friend class List;
  friend class Combo;
  void SetSelected(bool selected);
  bool selected_ = false;
};

class ListContainerElement : public HorizontalLayout {
 public:
  std::string_view ClassName() const override;
  bool IsSelected() const;
  void HandleEvent(const Event& event) override;
  // Pointer events over plain cells (labels) go to the row; buttons, edits and combos in
  // it keep theirs.
  Control* FindAt(Point point) override;

 protected:
  void ArrangeChildren(const Rect& inner) override;
  void PaintBackground(Painter& painter) override;

 private:
  friend class List;
  void SetSelected(bool selected);
  bool selected_ = false;
};

class List : public VerticalLayout, public ListOwner {
 public:
  // Rows and headers without a fixed height get these.
  static constexpr int kDefaultRowHeight = 24;
  static constexpr int kDefaultHeaderHeight = 24;
  // Pixels one wheel notch scrolls.
  static constexpr int kWheelStep = 3 * kDefaultRowHeight;

  std::string_view ClassName() const override;

  // A ListHeader becomes the header (false, and it is freed, when there is one already);
  // anything else is a row. AddAt inserts before row `index` (at the end when past it).
  bool Add(std::unique_ptr<Control> control);
  bool AddAt(std::unique_ptr<Control> control, std::size_t index);
  // The number of rows, the header excluded.
  std::size_t Count() const;
  // Row `index`; null past the end.
  Control* GetItemAt(std::size_t index) const;
  int GetItemIndex(const Control* row) const;
  // Removes and frees every row; the header stays.
  void RemoveAll();
  // Null when the list has none.
  ListHeader* Header() const;
  bool IsHeaderShown() const;
  void SetHeaderShown(bool shown);

  // The selected row, -1 when none.
  int CurSel() const;
  // Selects row `index` and, with `notify`, posts "itemselect" (wParam the new index, lParam
  // the old one, -1 for none); without it nothing is posted (a list builder selecting its
  // first row, one list following another's choice). False, posting nothing, for no such row
  // or when it is already selected. A press on a row posts "itemclick" from the row, then the
  // list's "itemselect"; the release posts the row's "click".
  bool SelectItem(int index, bool notify = true);

  // Scroll offset of the rows (with vscrollbar on), kept within the rows' height.
  int RowScroll() const;
  void SetRowScroll(int y);

  ListItemStyle Style() const;
  void SetStyle(const ListItemStyle& style);

  void Arrange(const Rect& rect) override;
  Control* FindAt(Point point) override;
  // The rows scroll under the header: the wheel, and the scroll bar beside the rows when they
  // are taller than the list (vscrollbar).
  void HandleEvent(const Event& event) override;

  const ListItemStyle& ItemStyle() const override;
  bool IsRowHot(const Control& row) const override;
  void RowPressed(Control& row) override;

 protected:
  void ArrangeChildren(const Rect& inner) override;
  void PaintChildren(Painter& painter) override;
  int ScrollBarOffset() const override;

 private:
  static void SetRowSelected(Control& row, bool selected);
  int ContentHeight() const;

  ListItemStyle style_;
  bool headerShown_ = true;
  int rowScroll_ = 0;
  Rect body_;
};

}  // namespace ui
