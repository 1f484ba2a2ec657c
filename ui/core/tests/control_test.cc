// The control base: input states, notifications, painting, tree membership, threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/support/fake_host.h"
#include "tests/support/recording_painter.h"
#include "ui/container.h"

namespace {

using ui::Control;
using ui::Event;
using ui::EventKind;
using ui::Rect;
using ui_testing::FakeHost;
using ui_testing::RecordingPainter;

// The point is in the same coordinates as the rectangle given to Arrange; the other fields keep
// the defaults of Event.
Event At(EventKind kind, int x, int y) {
  Event event;
  event.kind = kind;
  event.point = {x, y};
  return event;
}

class ControlFixture : public ::testing::Test {
 protected:
  // The recorded repaints are cleared last, so that a test sees only what it caused itself. The
  // rectangle spans x 10 to 110 and y 10 to 40: the points 20,20 and 30,30 used below lie inside
  // it, 200,30 outside.
  void SetUp() override {
    control_.Attach(&host_, nullptr);
    control_.Arrange({10, 10, 110, 40});
    host_.invalidated.clear();
  }
  // Declared before the control so that it is destroyed after it: a control reports to its host
  // when it goes away, and the host must still exist then.
  FakeHost host_;
  Control control_;
};

TEST_F(ControlFixture, PressAndReleaseInsideAnEnabledControlClicks) {
  struct Case {
    std::string name;
    bool enabled;
    std::vector<Event> events;
    std::vector<std::string> want;
  };
  // A click needs a press and a release, both inside. The last row ends with a second release in a
  // row, which must not click again: two presses, two clicks.
  const Case cases[] = {
      {"inside", true, {At(EventKind::ButtonDown, 20, 20), At(EventKind::ButtonUp, 30, 30)}, {"click"}},
      {"released outside", true, {At(EventKind::ButtonDown, 20, 20), At(EventKind::ButtonUp, 200, 30)}, {}},
      {"no press", true, {At(EventKind::ButtonUp, 30, 30)}, {}},
      {"disabled", false, {At(EventKind::ButtonDown, 20, 20), At(EventKind::ButtonUp, 30, 30)}, {}},
      {"twice", true,
       {At(EventKind::ButtonDown, 20, 20), At(EventKind::ButtonUp, 30, 30), At(EventKind::ButtonDown, 20, 20),
        At(EventKind::ButtonUp, 30, 30), At(EventKind::ButtonUp, 30, 30)},
       {"click", "click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one control and one host, so the record is emptied and the enabled state set
    // anew for each.
    host_.notifications.clear();
    control_.SetEnabled(c.enabled);
    for (const Event& event : c.events) control_.HandleEvent(event);
    EXPECT_EQ(host_.Types(), c.want);
    // Also keeps the rows apart: a press left over from "released outside" would turn the lone
    // release of "no press" into a click.
    EXPECT_FALSE(control_.IsPushed());
    for (const ui::Notification& n : host_.notifications) EXPECT_EQ(n.sender, &control_);
  }
}

TEST_F(ControlFixture, HotAndPushedFollowThePointer) {
  control_.HandleEvent(At(EventKind::MouseEnter, 20, 20));
  EXPECT_TRUE(control_.IsHot());
  control_.HandleEvent(At(EventKind::ButtonDown, 20, 20));
  EXPECT_TRUE(control_.IsPushed());
  EXPECT_FALSE(host_.invalidated.empty()) << "state changes repaint";
  control_.HandleEvent(At(EventKind::MouseLeave, 200, 200));
  EXPECT_FALSE(control_.IsHot());
  EXPECT_TRUE(control_.IsPushed()) << "until the button comes up";
  // This release lies outside the control, so it ends the push without a click, and the list of
  // notifications stays empty.
  control_.HandleEvent(At(EventKind::ButtonUp, 200, 200));
  EXPECT_FALSE(control_.IsPushed());
  EXPECT_TRUE(host_.Types().empty());
}

TEST_F(ControlFixture, FocusMovesWithNotifications) {
  // A local of the test, so it is gone before the fixture's host is.
  Control other;
  other.Attach(&host_, nullptr);
  control_.SetFocus();
  EXPECT_TRUE(control_.IsFocused());
  other.SetFocus();
  EXPECT_FALSE(control_.IsFocused());
  EXPECT_TRUE(other.IsFocused());
  // The control that loses the focus hears of it before the new one gains it. The size has to be
  // right before entries 1 and 2 are read, hence ASSERT.
  ASSERT_EQ(host_.Types(), (std::vector<std::string>{"setfocus", "killfocus", "setfocus"}));
  EXPECT_EQ(host_.notifications[1].sender, &control_);
  EXPECT_EQ(host_.notifications[2].sender, &other);
}

TEST_F(ControlFixture, SettersRepaintAndGeometryAsksForLayout) {
  control_.SetText("登录");
  // Exactly one repaint, covering the whole control.
  EXPECT_EQ(host_.invalidated, (std::vector<Rect>{{10, 10, 110, 40}}));
  // Only the difference counts, since setting up the fixture may already have asked for layouts.
  const int layouts = host_.layoutRequests;
  control_.SetFixedWidth(50);
  EXPECT_EQ(host_.layoutRequests, layouts + 1);
  // Hiding needs a layout as well as a repaint, because a hidden child gives up its place in the
  // flow.
  control_.SetVisible(false);
  EXPECT_EQ(host_.layoutRequests, layouts + 2);
  EXPECT_EQ(host_.invalidated.back(), (Rect{10, 10, 110, 40})) << "the place it left is repainted";
  EXPECT_FALSE(control_.Activate()) << "an invisible control does not click";
}

TEST(ControlPaintTest, BackgroundImageAndBorderOfAVisibleControlInTheDirtyArea) {
  FakeHost host;
  Control control;
  control.Attach(&host, nullptr);
  ASSERT_TRUE(control.SetAttribute("bkcolor", "#FF102030"));
  ASSERT_TRUE(control.SetAttribute("bkimage", "file='bk\\a.png' source='0,0,4,4'"));
  ASSERT_TRUE(control.SetAttribute("bordersize", "1"));
  ASSERT_TRUE(control.SetAttribute("bordercolor", "#FF000000"));
  control.Arrange({5, 5, 50, 20});

  RecordingPainter painter;
  control.Paint(painter);
  // The order matters because later calls paint over earlier ones: colour, then image, then
  // border. The count is asserted first, as the entries are read by index.
  ASSERT_EQ(painter.calls.size(), 3u);
  EXPECT_EQ(painter.calls[0].what, "fill");
  EXPECT_EQ(painter.calls[0].color, 0xFF102030u);
  EXPECT_EQ(painter.calls[1].what, "image");
  EXPECT_EQ(painter.calls[1].rect, (Rect{5, 5, 50, 20}));
  EXPECT_EQ(painter.calls[1].image.file, "bk\\a.png");
  EXPECT_EQ(painter.calls[1].image.source, (Rect{0, 0, 4, 4}));
  EXPECT_EQ(painter.calls[2].what, "border");

  struct Case {
    std::string name;
    std::function<void()> change;
    Rect dirty;
  };
  // The rows run in order on the same control, and the second one hides it for good, so a row that
  // needs it visible must come before that one.
  const Case silent[] = {
      {"outside the dirty area", [] {}, {100, 100, 200, 200}},
      {"invisible", [&] { control.SetVisible(false); }, {0, 0, 1000, 1000}},
  };
  for (const Case& c : silent) {
    SCOPED_TRACE(c.name);
    c.change();
    // The painter's dirty area is the row's. The second covers the control completely, so only its
    // being invisible can explain the silence.
    RecordingPainter quiet(c.dirty);
    control.Paint(quiet);
    EXPECT_TRUE(quiet.calls.empty());
  }
}

TEST(ControlPaintTest, ATransparentColourAndNoBorderPaintNothing) {
  Control control;
  // The first two digits are the alpha, here 00, so the white behind them must not be filled in.
  // The control has no host either; painting works without one.
  ASSERT_TRUE(control.SetAttribute("bkcolor", "#00FFFFFF"));
  control.Arrange({0, 0, 10, 10});
  RecordingPainter painter;
  control.Paint(painter);
  EXPECT_TRUE(painter.calls.empty());
}

TEST(ControlPaintTest, ChildrenPaintInOrderInsideTheParentsBorder) {
  ui::VerticalLayout column;
  ASSERT_TRUE(column.SetAttribute("bkcolor", "#FF000001"));
  ASSERT_TRUE(column.SetAttribute("bordersize", "1"));
  // The colours differ only in their last byte, which serves below as a label for who painted.
  for (const char* colour : {"#FF000002", "#FF000003"}) {
    auto child = std::make_unique<Control>();
    ASSERT_TRUE(child->SetAttribute("bkcolor", colour));
    column.Add(std::move(child));
  }
  column.Arrange({0, 0, 10, 20});
  RecordingPainter painter;
  column.Paint(painter);
  std::vector<std::string> order;
  // Kind of call plus lowest colour byte: "fill2" is the first child's background. No border
  // colour was set, so the border reads "border0"; it comes last, after the children, so they
  // cannot cover it.
  for (const auto& call : painter.calls) order.push_back(call.what + std::to_string(call.color & 0xFF));
  EXPECT_EQ(order, (std::vector<std::string>{"fill1", "fill2", "fill3", "border0"}));
}

TEST(ControlTreeTest, FindAtAnswersTheDeepestVisibleMouseControl) {
  ui::Container root;
  auto inner = std::make_unique<ui::VerticalLayout>();
  // Raw pointers are taken before each move, since the tree owns the controls afterwards and the
  // checks need their addresses.
  ui::VerticalLayout* column = inner.get();
  auto deaf = std::make_unique<Control>();
  deaf->SetMouseEnabled(false);
  Control* deafRaw = deaf.get();
  column->Add(std::move(deaf));
  auto floating = std::make_unique<Control>();
  floating->SetFloat(true);
  floating->SetFloatPosition({0, 0, 10, 10});
  Control* floatRaw = floating.get();
  root.Add(std::move(inner));
  root.Add(std::move(floating));
  root.Arrange({0, 0, 100, 100});

  EXPECT_EQ(root.FindAt({5, 5}), floatRaw) << "the later sibling lies on top";
  EXPECT_EQ(root.FindAt({50, 50}), column) << "a control that ignores the mouse lets it through";
  EXPECT_EQ(deafRaw->Position(), (Rect{0, 0, 100, 100}));
  // The right edge is exclusive: the root spans x 0 to 100, so x = 100 is already outside.
  EXPECT_EQ(root.FindAt({100, 50}), nullptr);
  column->SetVisible(false);
  // With the column hidden no child claims the point, and the root answers for itself.
  EXPECT_EQ(root.FindAt({50, 50}), &root);
}

TEST(ControlTreeTest, RemovedControlsAreForgottenByTheHostAndNoLongerFound) {
  FakeHost host;
  // Held by pointer so that the test can destroy the root while the host is still alive.
  auto root = std::make_unique<ui::VerticalLayout>();
  root->Attach(&host, nullptr);
  auto panel = std::make_unique<ui::HorizontalLayout>();
  panel->SetName("panel");
  auto button = std::make_unique<Control>();
  button->SetName("login");
  Control* buttonRaw = button.get();
  panel->Add(std::move(button));
  ui::Container* panelRaw = panel.get();
  root->Add(std::move(panel));  // a whole subtree joins the window
  // The button joined the panel before the panel had a host, so attaching the panel has to pass
  // the host down to what it already holds.
  EXPECT_EQ(buttonRaw->Host(), &host);
  EXPECT_EQ(buttonRaw->Parent(), panelRaw);
  ASSERT_EQ(root->FindByName("login"), buttonRaw);
  buttonRaw->SetFocus();
  ASSERT_EQ(host.focus, buttonRaw);

  EXPECT_FALSE(root->Remove(buttonRaw)) << "not a direct child";
  EXPECT_TRUE(root->Remove(panelRaw));
  // The whole subtree is reported, children before their parent. From here on both pointers are
  // only compared as addresses, never followed.
  EXPECT_EQ(host.forgotten, (std::vector<Control*>{buttonRaw, panelRaw}));
  // The focus was on a control deep inside the removed panel, and the host must not keep pointing
  // at it.
  EXPECT_EQ(host.focus, nullptr);
  EXPECT_EQ(root->FindByName("login"), nullptr);
  EXPECT_EQ(root->FindByName("panel"), nullptr);
  EXPECT_EQ(root->Count(), 0u);

  for (int i = 0; i < 3; ++i) root->Add(std::make_unique<Control>());
  host.forgotten.clear();
  root->RemoveAll();
  EXPECT_EQ(host.forgotten.size(), 3u);
  Control* rootRaw = root.get();
  root.reset();
  // Destroying a root reports the root itself too, as the last entry.
  EXPECT_EQ(host.forgotten.back(), rootRaw);
}

TEST(ControlTreeTest, AddingTheSameControlTwiceKeepsOneCopy) {
  ui::Container box;
  auto child = std::make_unique<Control>();
  Control* raw = child.get();
  ASSERT_TRUE(box.Add(std::move(child)));
  // This makes a second owner of a control the box already owns. The refusal has to let go of the
  // pointer without deleting it, or the box would be left holding a dead child.
  EXPECT_FALSE(box.Add(std::unique_ptr<Control>(raw)));
  EXPECT_FALSE(box.Add(nullptr));
  EXPECT_EQ(box.Count(), 1u);
  EXPECT_EQ(box.ItemAt(0), raw);
  EXPECT_EQ(box.ItemAt(1), nullptr);
  // Inserting at 0 moves the existing child to index 1.
  EXPECT_TRUE(box.AddAt(std::make_unique<Control>(), 0));
  EXPECT_EQ(box.IndexOf(raw), 1);
}

TEST(ControlThreadTest, WorkerChangesWhileTheUiThreadLaysOutAndPaints) {
  FakeHost host;
  ui::VerticalLayout root;
  root.Attach(&host, nullptr);
  // The worker uses these pointers without owning anything. That holds because no control is added
  // or removed while it runs.
  std::vector<Control*> labels;
  for (int i = 0; i < 20; ++i) {
    auto label = std::make_unique<Control>();
    label->SetAttribute("bkcolor", "#FF00FF00");
    labels.push_back(label.get());
    root.Add(std::move(label));
  }
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread worker([&] {
    for (int round = 0; !stop; ++round) {
      for (Control* label : labels) {
        label->SetText("节点 " + std::to_string(round));
        // Visibility changes every round and the height runs from 0 to 6, so both keep forcing new
        // layouts: round 7 hides the labels at height 0, round 8 shows them at height 1.
        label->SetVisible(round % 2 == 0);
        label->SetFixedHeight(round % 7);
      }
      // Counted after all labels were changed, so the frame loop waits for whole passes.
      ++rounds;
    }
  });
  // Frames go on until the worker has been busy through many of them.
  for (int frame = 0; frame < 300 || rounds < 100; ++frame) {
    root.Arrange({0, 0, 200, 400});
    RecordingPainter painter;
    root.Paint(painter);
  }
  // Must come before join, which would otherwise wait for ever. The worker finishes the round it
  // is in, so all labels end with the values of the same round.
  stop = true;
  worker.join();

  // The tree is whole afterwards: laid out once more, every shown label has the height the
  // worker gave it last.
  root.Arrange({0, 0, 200, 400});
  for (Control* label : labels) {
    EXPECT_EQ(label->Text().substr(0, 4), "节点");
    // Hidden labels are not laid out, and height 0 is no fixed height to compare with. The others
    // need at most 20 times 6, or 120, of the 400 pixels, so room is never short.
    if (label->IsVisible() && label->FixedHeight() > 0) {
      EXPECT_EQ(label->Position().height(), label->FixedHeight());
    }
  }
}

}  // namespace
