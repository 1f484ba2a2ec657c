// Where the layouts put their children, to the pixel.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_host.h"
#include "ui/container.h"
#include "ui/control_registry.h"
#include "ui/skin.h"

namespace {

using ui::Control;
using ui::Rect;

// Adds a control of `tag` with the attributes of `attributes` (a skin's attribute list).
Control* AddChild(ui::Container& parent, std::string_view tag, std::string_view attributes) {
  std::unique_ptr<Control> child = ui::CreateControl(tag);
  for (const auto& [name, value] : ui::ParseAttributeList(attributes)) {
    EXPECT_TRUE(child->SetAttribute(name, value)) << name << "=" << value;
  }
  // Taken before the move; the parent owns the child from then on, so the pointer is good only
  // while the child stays in the tree.
  Control* raw = child.get();
  EXPECT_TRUE(parent.Add(std::move(child)));
  return raw;
}

// Like AddChild, but for the root of a test: it is built as T directly, so the caller can use the
// methods of that class. The attributes are set while it has no children yet.
template <class T>
std::unique_ptr<T> Make(std::string_view attributes) {
  auto container = std::make_unique<T>();
  for (const auto& [name, value] : ui::ParseAttributeList(attributes)) {
    EXPECT_TRUE(container->SetAttribute(name, value)) << name << "=" << value;
  }
  return container;
}

TEST(VerticalLayoutTest, FixedStretchPaddingInsetChildPaddingAndFloat) {
  auto column = Make<ui::VerticalLayout>(R"(inset="10,10,10,10" childpadding="5")");
  Control* a = AddChild(*column, "Control", R"(height="40")");
  Control* b = AddChild(*column, "Control", R"(padding="2,3,4,5")");
  Control* hidden = AddChild(*column, "Control", R"(height="50" visible="false")");
  Control* c = AddChild(*column, "Control", "");
  Control* d = AddChild(*column, "Control", R"(width="100" height="20")");
  Control* f = AddChild(*column, "Control", R"(float="true" pos="50,60,150,90")");

  column->Arrange({100, 50, 500, 350});

  // Inner 110,60-490,340: 280 high; 60 fixed, 15 between four, 8 of b's padding; b and c share
  // 197, the odd pixel going to c.
  EXPECT_EQ(a->Position(), (Rect{110, 60, 490, 100}));
  // Of the 197 b gets 98. Its top is a's bottom 100 plus 5 between children plus 3 of its own
  // padding, 108, so it ends at 206.
  EXPECT_EQ(b->Position(), (Rect{112, 108, 486, 206}));
  // Starts after b's lower padding of 5 and the gap of 5, at 216, and is 99 high.
  EXPECT_EQ(c->Position(), (Rect{110, 216, 490, 315}));
  EXPECT_EQ(d->Position(), (Rect{110, 320, 210, 340}));
  // Its pos is offset by the layout's outer corner, not by the inset: 100+50 and 50+60.
  EXPECT_EQ(f->Position(), (Rect{150, 110, 250, 140})) << "relative to the layout, outside the flow";
  EXPECT_EQ(hidden->Position(), Rect{}) << "hidden children take no place";
}

TEST(HorizontalLayoutTest, StretchedChildrenHonourTheirMinimumAndMaximum) {
  auto row = Make<ui::HorizontalLayout>("");
  Control* x = AddChild(*row, "Control", R"(maxwidth="50")");
  Control* y = AddChild(*row, "Control", R"(height="20" padding="0,5,0,0")");
  Control* z = AddChild(*row, "Control", R"(minwidth="120")");

  row->Arrange({0, 0, 300, 50});

  // An equal share would be 100: z is held at 120, then x at 50, and y takes the rest.
  EXPECT_EQ(x->Position(), (Rect{0, 0, 50, 50}));
  EXPECT_EQ(y->Position(), (Rect{50, 5, 180, 25}));
  // The order of holding matters: were x capped first, the other two would get 125 each and z
  // would never need its minimum.
  EXPECT_EQ(z->Position(), (Rect{180, 0, 300, 50}));
}

TEST(HorizontalLayoutTest, TooLittleRoomLeavesStretchedChildrenTheirMinimum) {
  auto row = Make<ui::HorizontalLayout>(R"(childpadding="10")");
  Control* fixed = AddChild(*row, "Control", R"(width="90")");
  Control* stretch = AddChild(*row, "Control", R"(minwidth="15")");
  Control* bare = AddChild(*row, "Control", "");

  row->Arrange({0, 0, 100, 30});

  EXPECT_EQ(fixed->Position(), (Rect{0, 0, 90, 30}));
  // The fixed child and two gaps already need 110 of the 100 pixels. The flow simply runs on past
  // the right edge: 90 plus the gap is 100, and 15 more is 115.
  EXPECT_EQ(stretch->Position(), (Rect{100, 0, 115, 30}));
  EXPECT_EQ(bare->Position(), (Rect{125, 0, 125, 30})) << "never a negative width";
}

TEST(ContainerTest, PlainContainerGivesEveryChildTheInnerRectangle) {
  auto box = Make<ui::Container>(R"(inset="4,4,4,4")");
  Control* whole = AddChild(*box, "Control", R"(padding="1,1,1,1")");
  Control* fixed = AddChild(*box, "Control", R"(width="30" height="10")");

  box->Arrange({10, 10, 110, 60});

  // The inner rectangle is 14,14 to 106,56, and the padding takes one more pixel from each side.
  EXPECT_EQ(whole->Position(), (Rect{15, 15, 105, 55}));
  // A fixed size is placed at the inner top left corner. Children of a plain container may
  // overlap.
  EXPECT_EQ(fixed->Position(), (Rect{14, 14, 44, 24}));
}

TEST(TabLayoutTest, OnlyTheSelectedPageShowsAndTakesTheInnerRectangle) {
  // A skin gives selectedid before its pages exist.
  auto tabs = Make<ui::TabLayout>(R"(selectedid="1" inset="2,2,2,2")");
  // The wanted index is kept until there are pages, but is not reported as the selection before
  // that.
  EXPECT_EQ(tabs->CurrentSel(), -1);
  Control* pages[3];
  // The pages ask for 10 by 10 so that the check below can show the tab layout overriding a fixed
  // size.
  for (Control*& page : pages) page = AddChild(*tabs, "VerticalLayout", R"(width="10" height="10")");

  tabs->Arrange({0, 0, 200, 100});
  EXPECT_EQ(tabs->CurrentSel(), 1);
  EXPECT_FALSE(pages[0]->IsVisible());
  EXPECT_TRUE(pages[1]->IsVisible());
  EXPECT_FALSE(pages[2]->IsVisible());
  EXPECT_EQ(pages[1]->Position(), (Rect{2, 2, 198, 98}));

  EXPECT_TRUE(tabs->SelectItem(2));
  // The newly shown page gets its rectangle checked after a fresh layout.
  tabs->Arrange({0, 0, 200, 100});
  EXPECT_FALSE(pages[1]->IsVisible());
  EXPECT_TRUE(pages[2]->IsVisible());
  EXPECT_EQ(pages[2]->Position(), (Rect{2, 2, 198, 98}));
  EXPECT_EQ(tabs->FindAt({50, 50}), pages[2]);

  EXPECT_FALSE(tabs->SelectItem(3));
  EXPECT_FALSE(tabs->SelectItem(-1));
  // The refused indexes, one past the end and one before the start, leave the selection alone.
  EXPECT_EQ(tabs->CurrentSel(), 2);
}

// Five rows of 40 in a view of 100, so the offset can run from 0 to 100. The host is declared
// before the list and therefore outlives it.
class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list_ = Make<ui::VerticalLayout>(R"(vscrollbar="true" inset="0,10,0,10")");
    for (Control*& row : rows_) row = AddChild(*list_, "Control", R"(height="40")");
    list_->Attach(&host_, nullptr);
    list_->Arrange({0, 0, 100, 120});  // 100 inside the inset for 200 of rows
  }

  // Takes the control to send to, so that a test can also start from a row and see the event reach
  // the list.
  void Wheel(Control& at, int delta) {
    ui::Event event;
    event.kind = ui::EventKind::Wheel;
    event.wheelDelta = delta;
    at.HandleEvent(event);
  }

  ui_testing::FakeHost host_;
  std::unique_ptr<ui::VerticalLayout> list_;
  Control* rows_[5];
};

TEST_F(ScrollTest, TheWheelMovesTheFlowWithinItsContent) {
  // The flow is taller than the list, so the scroll bar (8 wide) takes its place at the right.
  EXPECT_EQ(rows_[0]->Position(), (Rect{0, 10, 92, 50}));

  Wheel(*list_, -120);  // one notch towards the user
  EXPECT_EQ(list_->ScrollY(), 30);
  EXPECT_EQ(rows_[0]->Position(), (Rect{0, -20, 92, 20}));
  // Unscrolled, the last row starts at 10 + 4 * 40 = 170; the offset of 30 brings it to 140.
  EXPECT_EQ(rows_[4]->Position(), (Rect{0, 140, 92, 180}));

  Wheel(*rows_[2], -120 * 10);  // from a child that does not scroll; far past the end
  // Ten notches would be 300 more, but the offset stops at 200 - 100.
  EXPECT_EQ(list_->ScrollY(), 100);
  EXPECT_EQ(rows_[4]->Position(), (Rect{0, 70, 92, 110})) << "the last row ends at the inset";

  Wheel(*list_, 120 * 10);
  EXPECT_EQ(list_->ScrollY(), 0);
  EXPECT_EQ(rows_[0]->Position(), (Rect{0, 10, 92, 50}));
}

TEST_F(ScrollTest, ShrinkingContentPullsTheOffsetBack) {
  list_->SetScrollY(100);
  ASSERT_EQ(list_->ScrollY(), 100);
  // The higher index goes first, as removing row 3 would move row 4 down to its place. Only the
  // first three entries of rows_ may be used afterwards.
  ASSERT_TRUE(list_->RemoveAt(4));
  ASSERT_TRUE(list_->RemoveAt(3));
  list_->Arrange(list_->Position());
  // Three rows make 120, which leaves 20 to scroll in a view of 100.
  EXPECT_EQ(list_->ScrollY(), 20);
  EXPECT_EQ(rows_[2]->Position(), (Rect{0, 70, 92, 110}));
}

TEST(LayoutTest, HugeWheelDeltasAndSizesStayWithinBounds) {
  auto column = Make<ui::VerticalLayout>(R"(vscrollbar="true" childpadding="32767")");
  Control* rows[3];
  // The maximum is raised along with the height because its default, 9999, is far lower.
  for (Control*& row : rows) row = AddChild(*column, "Control", R"(height="32767" maxheight="32767" padding="32767,32767,32767,32767")");
  column->Arrange({0, 0, 32767, 32767});
  ui::Event event;
  event.kind = ui::EventKind::Wheel;
  // A notch of 120 scrolls 30, and multiplying this delta by 30 before dividing would overflow a
  // 32-bit int.
  event.wheelDelta = -2147483647;
  column->HandleEvent(event);
  EXPECT_GT(column->ScrollY(), 0);
  EXPECT_EQ(rows[2]->Position().height(), 32767);
}

}  // namespace
