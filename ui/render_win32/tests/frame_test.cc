// What the Windows backend relies on: frames it owns painted as premultiplied BGRA (what a
// layered window shows), and a window's rounded region that its drop shadow leaves clear
// pixel for pixel.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render_win32/bgra_painter.h"
#include "render_win32/window_region.h"

namespace {

using ui::Rect;
using ui::Size;
using ui::render_detail::BgraPainter;
using ui::render_detail::Frame;

TEST(FrameTest, AFrameOfTheBackendHoldsPremultipliedBgraInsideItsDirtyArea) {
  // A frame wider in memory than in pixels, as a bitmap with padded rows may be.
  std::vector<std::uint32_t> pixels(8 * 4, 0xDEADBEEF);
  Frame frame{pixels.data(), 6, 4, 8};
  {
    BgraPainter painter(frame, {0, 0, 6, 3});
    painter.FillRect({0, 0, 6, 4}, 0x80FF0000);  // half-opaque red
    painter.FillRect({0, 1, 6, 2}, 0xFF00FF00);
    painter.FillRect({3, 0, 6, 1}, 0x80000000);  // half-black over half-red
  }
  // B, G, R, A in memory: the pixel as a little-endian word is 0xAARRGGBB.
  EXPECT_EQ(pixels[0], 0x80800000u);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&pixels[0]);
  EXPECT_EQ(bytes[2], 0x80);
  EXPECT_EQ(bytes[3], 0x80);
  EXPECT_EQ(pixels[8], 0xFF00FF00u);
  EXPECT_EQ(pixels[3], 0xC0400000u);
  EXPECT_EQ(pixels[6], 0xDEADBEEFu) << "the row's padding is never touched";
  EXPECT_EQ(pixels[3 * 8], 0xDEADBEEFu) << "below the dirty area nothing is painted";
}

struct RegionCase {
  Size size;
  Size round;
  bool cornersCut;  // a 2 × 2 ellipse leaves every corner pixel in
};

TEST(WindowRegionTest, TheShadowClearsExactlyTheWindowsRegion) {
  const RegionCase cases[] = {{{40, 30}, {12, 12}, true},
                               {{40, 30}, {2, 2}, false},
                               {{25, 60}, {30, 8}, true},
                               {{40, 30}, {0, 0}, false}};
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.cx << "x" << c.size.cy << " round " << c.round.cx << "," << c.round.cy);
    const Size page{c.size.cx + 10, c.size.cy + 10};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(page.cx) * page.cy);
    Frame frame{pixels.data(), page.cx, page.cy, page.cx};
    {
      BgraPainter painter(frame, {0, 0, page.cx, page.cy});
      painter.FillRect({0, 0, page.cx, page.cy}, 0xFF000000);
      painter.ClearWindowArea({5, 5, 5 + c.size.cx, 5 + c.size.cy}, c.round);
    }
    HRGN__* region = ui::render_detail::RoundedWindowRegion(c.size, c.round);
    EXPECT_EQ(region == nullptr, c.round.cx == 0);
    int cleared = 0;
    for (int y = 0; y < page.cy; ++y) {
      for (int x = 0; x < page.cx; ++x) {
        const bool inWindow = Rect{5, 5, 5 + c.size.cx, 5 + c.size.cy}.Contains({x, y}) &&
                              (region == nullptr || PtInRegion(region, x - 5, y - 5));
        const bool clear = pixels[static_cast<std::size_t>(y) * page.cx + x] == 0;
        EXPECT_EQ(clear, inWindow) << "at " << x << "," << y;
        cleared += clear ? 1 : 0;
      }
    }
    EXPECT_EQ(cleared < c.size.cx * c.size.cy, c.cornersCut);
    if (region != nullptr) {
      EXPECT_EQ(PtInRegion(region, 0, 0) == 0, c.cornersCut);
      EXPECT_TRUE(PtInRegion(region, c.size.cx - 1, c.size.cy / 2)) << "the right edge belongs to the window";
      DeleteObject(region);
    }
  }
}

}  // namespace
