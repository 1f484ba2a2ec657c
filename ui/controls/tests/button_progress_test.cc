/*
 * Drives buttons, texts and progress bars with hand-made events and examines what they paint and
 * post. Input goes straight to HandleEvent, and Paint writes to a RecordingPainter whose calls are
 * then picked out by kind, such as image or text. Positions come from the tree's layout, so Layout
 * has to run before a test takes a point or a rectangle from a control.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/tests/control_tree.h"
#include "tests/support/recording_painter.h"
#include "ui/button.h"
#include "ui/progress.h"
#include "ui/text.h"

namespace {

using ui::EventKind;
using ui_testing::ControlTree;
using ui_testing::PaintCall;
using ui_testing::RecordingPainter;

std::vector<std::string> ImagesPainted(ui::Control& control) {
  RecordingPainter painter;
  control.Paint(painter);
  std::vector<std::string> files;
  for (const PaintCall& call : painter.Calls("image")) files.push_back(call.text);
  return files;
}

TEST(ButtonTest, PaintsTheImageAndTextColourOfItsState) {
  ControlTree tree;
  auto* button = tree.Add<ui::Button>();
  button->SetText("登录");
  ASSERT_TRUE(button->SetNormalImage("file='btn.png' source='0,0,160,36'"));
  ASSERT_TRUE(button->SetHotImage("hot.png"));
  ASSERT_TRUE(button->SetPushedImage("pushed.png"));
  ASSERT_TRUE(button->SetDisabledImage("disabled.png"));
  button->SetTextColor(0xFF000001);
  button->SetHotTextColor(0xFF000002);
  button->SetPushedTextColor(0xFF000003);
  button->SetDisabledTextColor(0xFF000004);
  tree.Layout();
  ui::Point inside = ControlTree::Centre(*button);

  struct Step {
    const char* what;
    ui::Event event;
    std::string image;
    ui::Color textColor;
  };
  // The steps build on each other, since the button keeps its state between events. Releasing
  // inside goes back to hot rather than normal because the pointer is still over the button; the
  // final MouseLeave ends that.
  const Step steps[] = {
      {"normal", ui_testing::Pointer(ui::EventKind::MouseLeave), "btn.png", 0xFF000001},
      {"hot", ui_testing::Pointer(ui::EventKind::MouseEnter, inside), "hot.png", 0xFF000002},
      {"pushed", ui_testing::Pointer(ui::EventKind::ButtonDown, inside), "pushed.png", 0xFF000003},
      {"released", ui_testing::Pointer(ui::EventKind::ButtonUp, inside), "hot.png", 0xFF000002},
      {"left", ui_testing::Pointer(ui::EventKind::MouseLeave), "btn.png", 0xFF000001},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    button->HandleEvent(step.event);
    RecordingPainter painter;
    button->Paint(painter);
    std::vector<PaintCall> images = painter.Calls("image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].text, step.image);
    std::vector<PaintCall> texts = painter.Calls("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "登录");
    EXPECT_EQ(texts[0].color, step.textColor);
  }
  // Disabled outranks hot: the pointer enters after the button is switched off, and the disabled
  // image and colour are still painted.
  button->SetEnabled(false);
  button->HandleEvent(ui_testing::Pointer(ui::EventKind::MouseEnter, inside));
  RecordingPainter painter;
  button->Paint(painter);
  ASSERT_EQ(painter.Calls("image").size(), 1u);
  EXPECT_EQ(painter.Calls("image")[0].text, "disabled.png");
  EXPECT_EQ(painter.Calls("text")[0].color, 0xFF000004u);
}

TEST(ButtonTest, PressAndReleaseInsidePostsOneClick) {
  ControlTree tree;
  auto* button = tree.Add<ui::Button>();
  tree.Layout();
  ui::Rect r = button->Position();
  button->HandleEvent(ui_testing::Pointer(ui::EventKind::ButtonDown, {r.left + 1, r.top + 1}));
  // Ten pixels past the right edge, so the press is abandoned. The full click that follows must
  // post exactly one notification, which also shows that nothing is left over from the abandoned
  // press.
  button->HandleEvent(ui_testing::Pointer(ui::EventKind::ButtonUp, {r.right + 10, r.top + 1}));
  EXPECT_TRUE(tree.host.notifications.empty()) << "released outside";
  ControlTree::Click(*button);
  ASSERT_EQ(tree.host.Types(), std::vector<std::string>{"click"});
  EXPECT_EQ(tree.host.notifications[0].sender, button);
}

TEST(TextTest, WrapsAndPaintsRichTextWhenAsked) {
  ControlTree tree;
  auto* text = tree.Add<ui::Text>();
  text->SetText("第一行{n}{y 20}第二行");
  tree.Layout();
  RecordingPainter plain;
  text->Paint(plain);
  ASSERT_EQ(plain.Calls("text").size(), 1u);
  EXPECT_TRUE(plain.Calls("text")[0].style & ui::kWordBreak);
  EXPECT_FALSE(plain.Calls("text")[0].style & ui::kSingleLine);
  ASSERT_TRUE(text->SetAttribute("showhtml", "true"));
  RecordingPainter rich;
  text->Paint(rich);
  ASSERT_EQ(rich.Calls("richtext").size(), 1u);
  // The qualified name is needed because Text after an object of class ui::Text finds the class's
  // own name, not the inherited getter. The painter gets the string with its markup unparsed.
  EXPECT_EQ(rich.Calls("richtext")[0].text, text->Control::Text());
  EXPECT_TRUE(rich.Calls("text").empty());
}

TEST(ProgressTest, ValueIsClampedToTheRange) {
  ui::Progress progress;
  struct Case {
    int min;
    int max;
    int value;
    int expected;
  };
  // One Progress serves all rows, and min, max and value are set in that order. Going from
  // -50..-10 to 30..30 puts the minimum above the old maximum for a moment, which the setters have
  // to bear. The last row has a range of a single value, so 40 becomes 30.
  const Case cases[] = {
      {0, 100, 50, 50}, {0, 100, 150, 100}, {0, 100, -5, 0}, {10, 20, 5, 10}, {-50, -10, 0, -10}, {30, 30, 40, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " " + std::to_string(c.value));
    progress.SetMinValue(c.min);
    progress.SetMaxValue(c.max);
    progress.SetValue(c.value);
    EXPECT_EQ(progress.Value(), c.expected);
  }
}

TEST(ProgressTest, ForeImageCoversTheDonePart) {
  ControlTree tree({0, 0, 200, 40});
  auto* progress = tree.Add<ui::Progress>();
  ASSERT_TRUE(progress->SetForeImage("fore.png"));
  progress->SetMinValue(100);
  progress->SetMaxValue(300);
  tree.Layout();
  struct Case {
    bool horizontal;
    int value;
    ui::Rect dest;  // relative to the control
  };
  // The tree is 200 by 40 and the range 100..300. Value 150 is 50 of 200 steps, a quarter, so the
  // bar is 50 wide; 900 is clamped to 300 and fills the control. Vertically, 200 is half, or 20
  // pixels, and the bar grows from the bottom, hence top 20.
  const Case cases[] = {
      {true, 150, {0, 0, 50, 40}},
      {true, 300, {0, 0, 200, 40}},
      {true, 900, {0, 0, 200, 40}},
      {false, 200, {0, 20, 200, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    progress->SetHorizontal(c.horizontal);
    progress->SetValue(c.value);
    RecordingPainter painter;
    progress->Paint(painter);
    std::vector<PaintCall> images = painter.Calls("image");
    ASSERT_EQ(images.size(), 1u);
    // The image is painted with the whole control as its rectangle; the done part is carried by
    // dest.
    EXPECT_EQ(images[0].rect, progress->Position());
    EXPECT_EQ(images[0].image.dest, c.dest);
  }
  progress->SetValue(100);
  EXPECT_TRUE(ImagesPainted(*progress).empty()) << "nothing done, no bar";
}

}  // namespace
