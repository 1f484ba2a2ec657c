/*
 * Exercises option controls inside whole control trees: selection within a group, toggling without
 * one, the notifications posted and the image painted. The fixture builds one tree whose groups
 * cross layout borders and lays it out. Its tests then drive the options through Selected or
 * simulated clicks and compare a snapshot of all six states, or the notifications recorded by the
 * tree's host. The last two tests build their own trees, since they need two separate trees or a
 * single option with images.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/tests/control_tree.h"
#include "tests/support/recording_painter.h"
#include "ui/option.h"

namespace {

using ui::Option;
using ui_testing::ControlTree;

class OptionGroupTest : public ::testing::Test {
 protected:
  // Two groups spread over nested layouts of one tree, and a check box.
  OptionGroupTest() {
    // Both outer layouts go in with no parent argument, while deeper sits inside right. Group "a"
    // therefore has members under three different parents, and group "b" under two.
    auto* left = tree_.Add<ui::HorizontalLayout>();
    auto* right = tree_.Add<ui::VerticalLayout>();
    auto* deeper = tree_.Add<ui::HorizontalLayout>(right);
    a1_ = NewOption("a", left);
    a2_ = NewOption("a", deeper);
    a3_ = NewOption("a", right);
    b1_ = NewOption("b", left);
    b2_ = NewOption("b", deeper);
    // The empty group makes this option a check box: the tests below expect it to toggle and to
    // leave the groups alone.
    check_ = NewOption("", right);
    tree_.Layout();
  }

  Option* NewOption(const std::string& group, ui::Container* parent) {
    Option* option = tree_.Add<Option>(parent);
    option->SetGroup(group);
    option->SetFixedHeight(20);
    return option;
  }

  // The order is a1, a2, a3, b1, b2, check, and the literal vectors in the tests depend on it. For
  // example, {false, true, false, false, true, true} means a2, b2 and the check box are selected.
  std::vector<bool> States() const {
    std::vector<bool> states;
    for (Option* o : {a1_, a2_, a3_, b1_, b2_, check_}) states.push_back(o->Selected());
    return states;
  }

  // The senders of the "selectchanged" notifications posted so far.
  std::vector<ui::Control*> SelectChangedSenders() const {
    std::vector<ui::Control*> senders;
    for (const ui::Notification& n : tree_.host.notifications) {
      if (n.type == "selectchanged") senders.push_back(n.sender);
    }
    return senders;
  }

  ControlTree tree_;
  Option* a1_;
  Option* a2_;
  Option* a3_;
  Option* b1_;
  Option* b2_;
  Option* check_;
};

TEST_F(OptionGroupTest, SelectingOneUnselectsOnlyItsGroupAcrossTheTree) {
  a1_->Selected(true);
  b2_->Selected(true);
  check_->Selected(true);
  a2_->Selected(true);
  // Selecting a2 cleared a1 in another layout, while b2 and the check box kept their state.
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false, false, true, true}));
  b1_->Selected(true);
  EXPECT_EQ(States(), (std::vector<bool>{false, true, false, true, false, true}));
  a3_->Selected(true);
  EXPECT_EQ(States(), (std::vector<bool>{false, false, true, true, false, true}));
}

TEST_F(OptionGroupTest, ClicksSelectGroupedOptionsAndToggleCheckBoxes) {
  struct Step {
    Option* clicked;
    std::vector<bool> after;
  };
  // The steps build on each other, so each expected state includes what the earlier clicks left
  // behind.
  const Step steps[] = {
      {a2_, {false, true, false, false, false, false}},
      {a2_, {false, true, false, false, false, false}},  // a grouped option stays selected
      {a1_, {true, false, false, false, false, false}},
      {check_, {true, false, false, false, false, true}},
      {b1_, {true, false, false, true, false, true}},
      {check_, {true, false, false, true, false, false}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    ControlTree::Click(*steps[i].clicked);
    EXPECT_EQ(States(), steps[i].after);
  }
}

TEST_F(OptionGroupTest, SelectChangedComesFromTheNewlySelectedMemberAndFromEveryCheckBoxToggle) {
  a1_->Selected(true);
  a3_->Selected(true);  // a1 is unselected silently
  a3_->Selected(true);  // no change, nothing posted
  check_->Selected(true);
  check_->Selected(false);
  // Five calls give four notifications: a1 and a3 when they become selected, and the check box
  // once for each direction. The repeated selection of a3 adds none.
  EXPECT_EQ(SelectChangedSenders(), (std::vector<ui::Control*>{a1_, a3_, check_, check_}));
}

TEST_F(OptionGroupTest, ClickPostsClickThenSelectChanged) {
  ControlTree::Click(*b2_);
  EXPECT_EQ(tree_.host.Types(), (std::vector<std::string>{"click", "selectchanged"}));
  EXPECT_EQ(tree_.host.notifications[0].sender, b2_);
}

TEST_F(OptionGroupTest, DisabledOptionIgnoresClicks) {
  a1_->SetEnabled(false);
  // Drops whatever the setup and SetEnabled posted, so the check below sees the click alone.
  tree_.host.notifications.clear();
  ControlTree::Click(*a1_);
  EXPECT_FALSE(a1_->Selected());
  EXPECT_TRUE(SelectChangedSenders().empty());
}

// Both options use the group name "g", yet selecting the second must not clear the first, because
// a group ends at its tree.
TEST(OptionTreesTest, SameGroupInAnotherTreeIsIndependent) {
  ControlTree first;
  ControlTree second;
  Option* one = first.Add<Option>();
  Option* other = second.Add<Option>();
  one->SetGroup("g");
  other->SetGroup("g");
  one->Selected(true);
  other->Selected(true);
  EXPECT_TRUE(one->Selected());
  EXPECT_TRUE(other->Selected());
}

TEST(OptionPaintTest, SelectedImagesReplaceTheButtonImages) {
  ControlTree tree;
  Option* option = tree.Add<Option>();
  ASSERT_TRUE(option->SetNormalImage("off.png"));
  ASSERT_TRUE(option->SetHotImage("off_hot.png"));
  ASSERT_TRUE(option->SetSelectedImage("on.png"));
  ASSERT_TRUE(option->SetSelectedHotImage("on_hot.png"));
  tree.Layout();
  struct Case {
    bool selected;
    bool hot;
    std::string image;
  };
  const Case cases[] = {
      {false, false, "off.png"}, {false, true, "off_hot.png"}, {true, false, "on.png"}, {true, true, "on_hot.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    // Both the selection and the hot state carry over between cases, so each case sets the two
    // explicitly before painting.
    option->Selected(c.selected);
    option->HandleEvent(ui_testing::Pointer(c.hot ? ui::EventKind::MouseEnter : ui::EventKind::MouseLeave));
    ui_testing::RecordingPainter painter;
    option->Paint(painter);
    std::vector<ui_testing::PaintCall> images = painter.Calls("image");
    // Exactly one image is expected: the selected image takes the place of the normal one and is
    // not drawn over it.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].text, c.image);
  }
}

}  // namespace
