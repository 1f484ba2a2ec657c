// A scroll bar dragged with the real pointer on a real X server: the thumb follows the
// pointer, the content moves with it, and the drag stops at either end however far the
// pointer goes past them.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/xvfb_fixture.h"
#include "ui/scroll_bar.h"

namespace {

using namespace gtk_testing;

// The track (band green) and the thumb (button yellow) along the right edge, 12 pixels wide;
// the thumb keeps its colour whether hot or pressed, so a screenshot shows where it stands.
constexpr int kBarWidth = 12;
constexpr int kBarX = kLeft + kWidth - kBarWidth / 2;  // screen pixels, the bar's middle

// About 6 KB of log lines (a skin attribute holds at most 8 KB), white on the plain
// background, then a footer-coloured band that only the end of the content shows.
std::string LongLogSkin() {
  std::string log;
  for (int line = 0; log.size() < 6 * 1024; ++line) {
    log += "2026-12-15 10:00:" + std::to_string(line % 60) + Utf8(u8" 加速线路 ") + std::to_string(line) +
           Utf8(u8" 已连接{n}");
  }
  return Skin("",
              "<VerticalLayout name=\"page\" bkcolor=\"#FF2060C0\" vscrollbar=\"true\" "
              "vscrollbarstyle=\"width='12' bkcolor='#FF40A040' thumbcolor='#FFE0A020' "
              "thumbhotcolor='#FFE0A020' thumbpushedcolor='#FFE0A020'\">\n"
              "<Text name=\"log\" autocalcheight=\"true\" showhtml=\"true\" textcolor=\"#FFFFFFFF\" text=\"" +
                  log + "\"/>\n<Control name=\"end\" height=\"40\" bkcolor=\"#FFC04080\"/>\n</VerticalLayout>\n");
}

// The offset the window reported last; -1 before any.
int LastScroll(const std::vector<std::string>& report) {
  const std::string line = LastLineStartingWith(report, "scroll ");
  return line.empty() ? -1 : std::stoi(line.substr(7));
}

// The page's pixels left of the bar, row by row.
std::vector<std::uint32_t> PagePixels(const XwdImage& image) {
  std::vector<std::uint32_t> pixels;
  for (int y = kTop; y < kTop + kHeight; ++y) {
    for (int x = kLeft; x < kLeft + kWidth - kBarWidth; ++x) pixels.push_back(image.At(x, y));
  }
  return pixels;
}

class ScrollDragTest : public XvfbTest {
 protected:
  // Drags from `fromY` to `toY` (screen pixels) along the bar; the offset the window reported
  // once it had handled the release.
  int DragBar(int fromY, int toY) {
    const std::size_t releases = LinesStartingWith(Report(), "up ");
    Drag(kBarX, fromY, kBarX, toY);
    EXPECT_TRUE(PollUntil([&] { return LinesStartingWith(Report(), "up ") > releases; })) << "no release reported";
    return LastScroll(Report());
  }
};

TEST_F(ScrollDragTest, TheThumbFollowsThePointerMovesTheContentAndStopsAtTheEnds) {
  ASSERT_NO_FATAL_FAILURE(StartWindow(LongLogSkin(), {"scroll"}));
  const std::vector<Spot> atTop = {{"thumb at the top of the track", kBarX, kTop + 4, kButton},
                                   {"track below the thumb", kBarX, kTop + kHeight - 4, kBand}};
  const std::optional<XwdImage> top = ScreenShowing(atTop);
  ASSERT_TRUE(top.has_value());
  ExpectShows(*top, atTop);
  EXPECT_NE(top->At(kLeft + 100, kTop + kHeight - 10), kFooter) << "the content's end shows at the start";

  // Down 60 pixels from a press 5 pixels into the thumb: the thumb's top follows to 60.
  const int middle = DragBar(kTop + 5, kTop + 65);
  EXPECT_GT(middle, 0);
  const std::optional<XwdImage> moved =
      ScreenShowing({{"thumb under the pointer", kBarX, kTop + 65, kButton}, {"track above it", kBarX, kTop + 50, kBand}});
  ASSERT_TRUE(moved.has_value());
  ExpectShows(*moved, {{"thumb's top 60 pixels down", kBarX, kTop + 61, kButton},
                       {"track just above it", kBarX, kTop + 58, kBand}});
  EXPECT_NE(PagePixels(*moved), PagePixels(*top)) << "the content did not move";

  // Far below the window: the content's end, no further.
  const int end = DragBar(kTop + 65, kTop + kHeight + 400);
  EXPECT_GT(end, middle);
  const std::optional<XwdImage> bottom = ScreenShowing({{"thumb at the bottom", kBarX, kTop + kHeight - 2, kButton}});
  ASSERT_TRUE(bottom.has_value());
  ExpectShows(*bottom, {{"the content's end band at the bottom", kLeft + 100, kTop + kHeight - 10, kFooter},
                        {"the thumb at the track's bottom", kBarX, kTop + kHeight - 2, kButton}});
  // The thumb's travel (track less thumb) maps onto the offsets 0..end.
  const int thumb = std::max(ui::ScrollBarStyle::kMinThumb, kHeight * kHeight / (end + kHeight));
  const double perPixel = end / static_cast<double>(kHeight - thumb);
  EXPECT_NEAR(middle, 60 * perPixel, perPixel + 1) << "the content moved out of proportion to the thumb";

  // Dragged again past the end, it stays there.
  EXPECT_EQ(DragBar(kTop + kHeight - 8, kTop + kHeight + 200), end);

  // Far above the window: back at the start, showing exactly what it showed first.
  EXPECT_EQ(DragBar(kTop + kHeight - 8, 0), 0);
  const std::optional<XwdImage> back = ScreenShowing(atTop);
  ASSERT_TRUE(back.has_value());
  ExpectShows(*back, atTop);
  EXPECT_EQ(PagePixels(*back), PagePixels(*top)) << "back at the start, the page differs from its first look";
}

}  // namespace
