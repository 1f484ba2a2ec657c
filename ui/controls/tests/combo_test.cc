/*
 * Follows a Combo through opening, choosing and closing. Opening makes the combo the host's
 * overlay and stretches its Position over the list, so a hit test on an item finds the combo and
 * not the item. The fixture therefore sends all input to the combo, and the tests then read
 * IsOpen, CurSel and the notifications recorded by the fake host.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/tests/control_tree.h"
#include "tests/support/recording_painter.h"
#include "ui/combo.h"

namespace {

using ui::Combo;
using ui::EventKind;
using ui_testing::ControlTree;

class ComboTest : public ::testing::Test {
 protected:
  // The combo takes 30 pixels of the column, which leaves room below it for three items of 20. The
  // tree owns the combo, and combo_ is only a view of it.
  ComboTest() {
    auto* column = tree_.Add<ui::VerticalLayout>();
    combo_ = tree_.Add<Combo>(column);
    combo_->SetFixedHeight(30);
    for (const char* text : {"电信", "联通", "移动"}) {
      auto item = std::make_unique<ui::ListLabelElement>();
      item->SetText(text);
      item->SetFixedHeight(20);
      combo_->Add(std::move(item));
    }
    tree_.Layout();
  }

  void Press(ui::Point point) { combo_->HandleEvent(ui_testing::Pointer(ui::EventKind::ButtonDown, point)); }
  void Release(ui::Point point) { combo_->HandleEvent(ui_testing::Pointer(ui::EventKind::ButtonUp, point)); }
  void ClickAt(ui::Point point) {
    Press(point);
    Release(point);
  }
  ui::Point ItemCentre(std::size_t index) const { return ControlTree::Centre(*combo_->ItemAt(index)); }
  std::vector<ui::Notification> ItemSelects() const {
    std::vector<ui::Notification> found;
    for (const ui::Notification& n : tree_.host.notifications) {
      if (n.type == "itemselect") found.push_back(n);
    }
    return found;
  }

  ControlTree tree_;
  Combo* combo_;
};

TEST_F(ComboTest, ClickOpensTheListAsTheOverlayAndAClickElsewhereClosesIt) {
  ui::Point onCombo = ControlTree::Centre(*combo_);
  ClickAt(onCombo);
  ASSERT_TRUE(combo_->IsOpen());
  EXPECT_EQ(tree_.host.overlay, combo_);
  // The list lies below the combo and the combo answers for it.
  ui::Rect box = combo_->ComboRect();
  ui::Rect first = combo_->ItemAt(0)->Position();
  EXPECT_EQ(first.top, box.bottom);
  EXPECT_TRUE(combo_->Position().Contains(ItemCentre(2)));
  EXPECT_EQ(tree_.Root().FindAt(ItemCentre(1)), combo_);

  // A point outside both box and list, handed straight to the combo because it is the overlay.
  // Position must shrink back to the box, and the selection stays at -1.
  ClickAt({box.right + 50, box.bottom + 200});
  EXPECT_FALSE(combo_->IsOpen());
  EXPECT_EQ(tree_.host.overlay, nullptr);
  EXPECT_EQ(combo_->Position(), box);
  EXPECT_EQ(combo_->CurSel(), -1);

  ClickAt(onCombo);
  ClickAt(onCombo);
  EXPECT_FALSE(combo_->IsOpen()) << "a second click on the combo closes it";
  EXPECT_TRUE(ItemSelects().empty());
}

TEST_F(ComboTest, ClickOnAnItemSelectsItOnceAndCloses) {
  // The repeated 2 picks the item already selected: the list closes but posts nothing. The other
  // picks post the new index in wParam and the old one in lParam, here 1 and -1, 2 and 1, then 0
  // and 2.
  for (std::size_t index : {1u, 2u, 2u, 0u}) {
    SCOPED_TRACE(index);
    tree_.host.notifications.clear();
    int old = combo_->CurSel();
    ClickAt(ControlTree::Centre(*combo_));
    ASSERT_TRUE(combo_->IsOpen());
    ClickAt(ItemCentre(index));
    EXPECT_FALSE(combo_->IsOpen());
    EXPECT_EQ(combo_->CurSel(), static_cast<int>(index));
    EXPECT_EQ(combo_->Text(), combo_->ItemAt(index)->Text());
    std::vector<ui::Notification> selects = ItemSelects();
    if (old == static_cast<int>(index)) {
      EXPECT_TRUE(selects.empty());
      continue;
    }
    ASSERT_EQ(selects.size(), 1u);
    EXPECT_EQ(selects[0].sender, combo_);
    EXPECT_EQ(selects[0].wParam, index);
    EXPECT_EQ(selects[0].lParam, old);
  }
}

TEST_F(ComboTest, WheelMovesTheSelectionWithinTheItems) {
  struct Step {
    int delta;
    int selected;
  };
  // A delta of -120 moves one item down and 120 one up. The start is -1, so the first step lands
  // on 0. The fourth and seventh steps push past an end and change nothing, which leaves five
  // changes and five notifications.
  const Step steps[] = {{-120, 0}, {-120, 1}, {-120, 2}, {-120, 2}, {120, 1}, {120, 0}, {120, 0}};
  std::size_t changes = 0;
  int previous = -1;
  for (const Step& step : steps) {
    combo_->HandleEvent(ui_testing::Wheel(step.delta));
    EXPECT_EQ(combo_->CurSel(), step.selected);
    changes += step.selected != previous;
    previous = step.selected;
  }
  EXPECT_EQ(ItemSelects().size(), changes);
  EXPECT_EQ(combo_->Text(), "电信");
}

TEST_F(ComboTest, EscapeClosesWithoutSelecting) {
  ClickAt(ControlTree::Centre(*combo_));
  combo_->HandleEvent(ui_testing::KeyDown(ui::kKeyEscape));
  EXPECT_FALSE(combo_->IsOpen());
  EXPECT_EQ(tree_.host.overlay, nullptr);
  EXPECT_EQ(combo_->CurSel(), -1);
}

TEST_F(ComboTest, OpenListPaintsItemsBelowTheComboWithTheSelectedBackground) {
  // Edits a copy and sets it back, so the other style fields keep their values.
  ui::ListItemStyle style = combo_->Style();
  style.selectedBkColor = 0xFF0000FF;
  combo_->SetStyle(style);
  combo_->SelectItem(1);

  ui_testing::RecordingPainter closed;
  combo_->Paint(closed);
  std::vector<ui_testing::PaintCall> texts = closed.Calls("text");
  ASSERT_EQ(texts.size(), 1u) << "closed: only the shown text";
  EXPECT_EQ(texts[0].text, "联通");

  ASSERT_TRUE(combo_->Open());
  ui_testing::RecordingPainter open;
  combo_->Paint(open);
  std::vector<std::string> shown;
  for (const ui_testing::PaintCall& call : open.Calls("text")) shown.push_back(call.text);
  // The combo's own text comes first, then the items in order, so the selected one appears twice.
  EXPECT_EQ(shown, (std::vector<std::string>{"联通", "电信", "联通", "移动"}));
  bool selectedFill = false;
  for (const ui_testing::PaintCall& fill : open.Calls("fill")) {
    // Colour and rectangle must match in the same fill, so highlighting the wrong item does not
    // count.
    selectedFill |= fill.color == style.selectedBkColor && fill.rect == combo_->ItemAt(1)->Position();
  }
  EXPECT_TRUE(selectedFill);
}

TEST_F(ComboTest, DisabledComboDoesNotOpen) {
  combo_->SetEnabled(false);
  ClickAt(ControlTree::Centre(*combo_));
  EXPECT_FALSE(combo_->IsOpen());
  EXPECT_EQ(tree_.host.overlay, nullptr);
}

}  // namespace
