/*
 * Builds a List with a header and two text rows and checks counting, layout, selection, painting
 * and scrolling. The header is added like a row but kept apart: Count and GetItemAt see rows only,
 * while layout puts the header on top. Selection and clicks show up as notifications in the fake
 * host. After adding, hiding or scrolling, the tests run Layout again before they read positions.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/tests/control_tree.h"
#include "tests/support/recording_painter.h"
#include "ui/label.h"
#include "ui/list.h"

namespace {

using ui::List;
using ui_testing::ControlTree;

constexpr int kRowHeight = 30;
constexpr int kHeaderHeight = 24;

class ListTest : public ::testing::Test {
 protected:
  ListTest() {
    list_ = tree_.Add<List>();
    auto header = std::make_unique<ui::ListHeader>();
    header->SetFixedHeight(kHeaderHeight);
    for (int width : {200, 0, 100}) {
      auto column = std::make_unique<ui::ListHeaderItem>();
      column->SetFixedWidth(width);
      header->Add(std::move(column));
    }
    header_ = header.get();
    for (const char* text : {"上海一区", "广州二区"}) AddTextRow(text);
    // The header may come after rows; it still goes above them.
    EXPECT_TRUE(list_->Add(std::move(header)));
    tree_.Layout();
  }

  // Returns a pointer to a row the list owns. EXPECT is used because ASSERT returns without a
  // value on failure, which does not compile in a function that returns a pointer.
  ui::ListLabelElement* AddTextRow(const std::string& text) {
    auto row = std::make_unique<ui::ListLabelElement>();
    row->SetText(text);
    row->SetFixedHeight(kRowHeight);
    ui::ListLabelElement* raw = row.get();
    EXPECT_TRUE(list_->Add(std::move(row)));
    return raw;
  }

  std::vector<ui::Notification> Posted(const std::string& type) const {
    std::vector<ui::Notification> found;
    for (const ui::Notification& n : tree_.host.notifications) {
      if (n.type == type) found.push_back(n);
    }
    return found;
  }

  ControlTree tree_;
  List* list_;
  ui::ListHeader* header_;
};

TEST_F(ListTest, RowsAreCountedWithoutTheHeaderAndLaidOutUnderIt) {
  EXPECT_EQ(list_->Count(), 2u);
  EXPECT_EQ(list_->Header(), header_);
  EXPECT_EQ(list_->GetItemAt(0)->Text(), "上海一区");
  EXPECT_EQ(list_->GetItemAt(2), nullptr);
  ui::Rect area = list_->Position();
  EXPECT_EQ(header_->Position(), (ui::Rect{area.left, area.top, area.right, area.top + kHeaderHeight}));
  for (std::size_t i = 0; i < list_->Count(); ++i) {
    SCOPED_TRACE(i);
    // With a header of 24 and rows of 30, row 0 starts 24 below the list's top and row 1 starts 54
    // below it.
    int top = area.top + kHeaderHeight + static_cast<int>(i) * kRowHeight;
    EXPECT_EQ(list_->GetItemAt(i)->Position(), (ui::Rect{area.left, top, area.right, top + kRowHeight}));
  }
  EXPECT_FALSE(list_->Add(std::make_unique<ui::ListHeader>())) << "one header per list";
}

TEST_F(ListTest, AddAtInsertsBeforeTheRow) {
  auto row = std::make_unique<ui::ListLabelElement>();
  row->SetText("北京");
  // The index counts rows without the header, so 1 puts the new row between the two existing ones.
  ASSERT_TRUE(list_->AddAt(std::move(row), 1));
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < list_->Count(); ++i) texts.push_back(list_->GetItemAt(i)->Text());
  EXPECT_EQ(texts, (std::vector<std::string>{"上海一区", "北京", "广州二区"}));
}

TEST_F(ListTest, SelectItemPostsNewAndOldIndexes) {
  struct Step {
    int index;
    bool changes;
  };
  // Selecting 1 from -1 posts 1 and -1, and 0 afterwards posts 0 and 1. Repeating 1 posts nothing.
  // With two rows, 2 is out of range, and -1 is refused rather than clearing the selection, so it
  // stays at 0.
  const Step steps[] = {{1, true}, {1, false}, {0, true}, {2, false}, {-1, false}};
  int current = -1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.index);
    tree_.host.notifications.clear();
    EXPECT_EQ(list_->SelectItem(step.index), step.changes);
    std::vector<ui::Notification> posted = Posted("itemselect");
    if (!step.changes) {
      EXPECT_TRUE(posted.empty());
      EXPECT_EQ(list_->CurSel(), current);
      continue;
    }
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].sender, list_);
    EXPECT_EQ(posted[0].wParam, static_cast<std::uintptr_t>(step.index));
    EXPECT_EQ(posted[0].lParam, current);
    current = step.index;
    EXPECT_EQ(list_->CurSel(), current);
  }
}

TEST_F(ListTest, ClickOnARowSelectsItAndPostsItemClickFromTheRow) {
  ui::Control* second = list_->GetItemAt(1);
  // Looks the control up from the root, which proves that the row itself, not the list, is found
  // under the point and receives the click. The row is the sender of itemclick, and the click also
  // changes the list's selection.
  ui::Control* hit = tree_.Root().FindAt(ControlTree::Centre(*second));
  ASSERT_EQ(hit, second);
  ControlTree::Click(*hit);
  EXPECT_EQ(list_->CurSel(), 1);
  std::vector<ui::Notification> clicks = Posted("itemclick");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].sender, second);
  ASSERT_EQ(Posted("itemselect").size(), 1u);
}

TEST_F(ListTest, SelectedImageIsPaintedForTheSelectedRowOnly) {
  // Two names for one property, so both must give the same painting.
  for (const char* attribute : {"itemselectedimage", "selecteditemimage"}) {
    SCOPED_TRACE(attribute);
    ASSERT_TRUE(list_->SetAttribute(attribute, "file='sel.png' corner='2,2,2,2'"));
    for (int selected : {0, 1}) {
      list_->SelectItem(selected);
      ui_testing::RecordingPainter painter;
      list_->Paint(painter);
      std::vector<ui::Rect> where;
      for (const ui_testing::PaintCall& image : painter.Calls("image")) {
        if (image.text == "sel.png") where.push_back(image.rect);
      }
      // Comparing the whole vector demands exactly one such image, in the selected row's
      // rectangle; the other row must have none.
      EXPECT_EQ(where, std::vector<ui::Rect>{list_->GetItemAt(static_cast<std::size_t>(selected))->Position()});
    }
    ASSERT_TRUE(list_->SetAttribute(attribute, ""));
  }
}

TEST_F(ListTest, RemoveAllKeepsTheHeader) {
  list_->SelectItem(0);
  list_->RemoveAll();
  EXPECT_EQ(list_->Count(), 0u);
  EXPECT_EQ(list_->Header(), header_);
  EXPECT_EQ(list_->CurSel(), -1);
  // A row added after clearing still starts 24 below the top, so the header kept its place in the
  // layout as well as its pointer.
  AddTextRow("新行");
  tree_.Layout();
  EXPECT_EQ(list_->GetItemAt(0)->Position().top, list_->Position().top + kHeaderHeight);
}

TEST_F(ListTest, CellsTakeTheHeaderColumnsWidths) {
  auto row = std::make_unique<ui::ListContainerElement>();
  row->SetFixedHeight(kRowHeight);
  std::vector<ui::Label*> cells;
  // Zero lets a cell take its column's width. The third cell keeps its own 40 although its column
  // is set to 100, but it still starts at that column's left edge.
  for (int fixed : {0, 0, 40}) {
    auto cell = std::make_unique<ui::Label>();
    cell->SetFixedWidth(fixed);
    cells.push_back(cell.get());
    row->Add(std::move(cell));
  }
  ui::ListContainerElement* element = row.get();
  ASSERT_TRUE(list_->Add(std::move(row)));
  tree_.Layout();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    ui::Rect column = header_->ItemAt(i)->Position();
    ui::Rect cell = cells[i]->Position();
    EXPECT_EQ(cell.left, column.left);
    EXPECT_EQ(cell.width(), cells[i]->FixedWidth() > 0 ? cells[i]->FixedWidth() : column.width());
    EXPECT_EQ(cell.top, element->Position().top);
    EXPECT_EQ(cell.bottom, element->Position().bottom);
  }
  // A label cell hands the click to its row.
  EXPECT_EQ(tree_.Root().FindAt(ControlTree::Centre(*cells[0])), element);
}

TEST_F(ListTest, HiddenHeaderLetsRowsStartAtTheTop) {
  ASSERT_TRUE(list_->SetAttribute("header", "hidden"));
  tree_.Layout();
  EXPECT_EQ(list_->GetItemAt(0)->Position().top, list_->Position().top);
  ui_testing::RecordingPainter painter;
  // A colour used nowhere else in this test marks the header, so a fill in it would mean the
  // hidden header was painted.
  ASSERT_TRUE(header_->SetAttribute("bkcolor", "#FF123456"));
  list_->Paint(painter);
  for (const ui_testing::PaintCall& fill : painter.Calls("fill")) EXPECT_NE(fill.color, 0xFF123456u);
}

TEST_F(ListTest, WheelScrollsRowsWithinTheirHeight) {
  // Twenty more rows make 22, or 660 pixels, well over the tree's height of 300, so there is
  // something to scroll.
  for (int i = 0; i < 20; ++i) AddTextRow("行" + std::to_string(i));
  list_->SetVScrollBar(true);
  tree_.Layout();
  int firstTop = list_->GetItemAt(0)->Position().top;
  list_->HandleEvent(ui_testing::Wheel(-120));
  tree_.Layout();
  EXPECT_EQ(list_->RowScroll(), List::kWheelStep);
  EXPECT_EQ(list_->GetItemAt(0)->Position().top, firstTop - List::kWheelStep);
  // Many notches in a row, to show that scrolling stops where the last row's bottom meets the
  // list's; the way back stops at 0.
  for (int i = 0; i < 50; ++i) list_->HandleEvent(ui_testing::Wheel(-120));
  tree_.Layout();
  ui::Control* last = list_->GetItemAt(list_->Count() - 1);
  EXPECT_EQ(last->Position().bottom, list_->Position().bottom) << "scrolled no further than the last row";
  for (int i = 0; i < 50; ++i) list_->HandleEvent(ui_testing::Wheel(120));
  EXPECT_EQ(list_->RowScroll(), 0);
}

}  // namespace
