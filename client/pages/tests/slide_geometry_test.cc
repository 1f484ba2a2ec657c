// Where the drawer stands at each step of the three kinds of slide.
#include "pages/slide_geometry.h"

#include <gtest/gtest.h>

namespace {

using pages::SlideKind;
using pages::SlideSteps;

TEST(SlideGeometryTest, EachSlideHasItsStepsWidthAndEnd) {
  const ui::Rect panel{100, 50, 460, 610};
  const ui::Rect out{458, 90, 840, 570};
  struct Case {
    const char* what;
    SlideKind kind;
    size_t steps;
    ui::Rect first;
    ui::Rect last;
  };
  const Case cases[] = {
      {"out from under the panel", SlideKind::Out, 18, {100, 90, 482, 570}, {440, 90, 822, 570}},
      {"in by a toggle", SlideKind::ToggleIn, 18, {458, 90, 818, 570}, {118, 90, 478, 570}},
      {"in by a close button", SlideKind::CloseIn, 19, {458, 90, 818, 570}, {100, 90, 460, 570}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto steps = SlideSteps(c.kind, panel, out);
    ASSERT_EQ(steps.size(), c.steps);
    EXPECT_EQ(steps.front(), c.first);
    EXPECT_EQ(steps.back(), c.last);
    for (size_t i = 1; i < steps.size(); ++i) {
      const int moved = steps[i].left - steps[i - 1].left;
      // 20 px a step; the close slide's last step lands exactly behind the panel.
      if (c.kind == SlideKind::CloseIn && i + 1 == steps.size()) {
        EXPECT_EQ(moved, -18);
      } else {
        EXPECT_EQ(moved, c.kind == SlideKind::Out ? 20 : -20) << "step " << i;
      }
    }
  }
}

}  // namespace
