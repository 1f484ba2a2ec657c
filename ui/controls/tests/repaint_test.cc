// Setters repaint only what changed: pollers set the same text and images every few
// milliseconds, and each repaint of an unchanged value would cost a frame.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "controls/tests/control_tree.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/option.h"
#include "ui/progress.h"

namespace {

using ui_testing::ControlTree;

// Runs each setter once to see a repaint, then three more times with the same value to see neither
// a repaint nor a layout request.
TEST(RepaintTest, SettingTheSameValueAgainRepaintsNothing) {
  struct Case {
    const char* what;
    std::function<void(ui::Option&)> set;
  };
  const Case cases[] = {
      {"bkimage", [](ui::Option& o) { o.SetBkImage("file='TaskSkin\\gameico.png';"); }},
      {"text", [](ui::Option& o) { o.SetText("加速中"); }},
      {"visible", [](ui::Option& o) { o.SetVisible(false); }},
      {"bkcolor", [](ui::Option& o) { o.SetBkColor(0xFF102030); }},
      {"textcolor", [](ui::Option& o) { o.SetTextColor(0xFF00B877); }},
      {"normalimage", [](ui::Option& o) { o.SetNormalImage("file='a.png' source='0,0,14,18';"); }},
      {"hotimage", [](ui::Option& o) { o.SetHotImage("b.png"); }},
      {"selectedimage", [](ui::Option& o) { o.SetSelectedImage("file='c.png';"); }},
      {"enabled", [](ui::Option& o) { o.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh tree for each case keeps them apart. After the "visible" case, for instance, the
    // option is hidden, and a hidden control invalidates nothing.
    ControlTree tree;
    auto* option = tree.Add<ui::Option>();
    option->SetFixedHeight(30);
    tree.Layout();
    // The layout itself invalidates the area the option moved into, so those records are dropped
    // before the setter runs.
    tree.host.invalidated.clear();
    c.set(*option);
    EXPECT_FALSE(tree.host.invalidated.empty()) << "the first change repaints";
    tree.host.invalidated.clear();
    // Taken after the first change, since that one may rightly ask for a layout, as hiding a
    // control does.
    const int layouts = tree.host.layoutRequests;
    for (int poll = 0; poll < 3; ++poll) c.set(*option);
    EXPECT_TRUE(tree.host.invalidated.empty());
    EXPECT_EQ(tree.host.layoutRequests, layouts);
  }
}

TEST(RepaintTest, AProgressValueRepaintsOnlyWhenItMoves) {
  ControlTree tree;
  auto* bar = tree.Add<ui::Progress>();
  bar->SetFixedHeight(10);
  tree.Layout();
  tree.host.invalidated.clear();
  bar->SetValue(42);
  bar->SetValue(42);
  // The first call moves the value to 42 and repaints once; the second finds it there already.
  EXPECT_EQ(tree.host.invalidated.size(), 1u);
  // The file value has no closing single quote, so the setter refuses it and the count stays at
  // one.
  EXPECT_FALSE(bar->SetForeImage("file='x.png"));
  EXPECT_EQ(tree.host.invalidated.size(), 1u) << "a malformed image changes nothing";
}

}  // namespace
