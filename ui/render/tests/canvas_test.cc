/*
 * Checks a canvas by painting small frames and probing single pixels just inside and outside the
 * edges that matter. The painters sit in inner scopes or temporaries, so each frame has ended
 * before its pixels are probed. Expected colours are written unpremultiplied, as PixelAt answers
 * them, and compared with a small tolerance because blending and undoing the premultiplication
 * both round.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "testing/temp_dir.h"
#include "tests/ink.h"
#include "tests/support/png_file.h"
#include "ui/render.h"

namespace {

using ui::Canvas;
using ui::Color;
using ui::Point;
using ui::Rect;

// True when each channel of `a` and `b` differs by at most `tolerance`.
bool Near(Color a, Color b, int tolerance = 2) {
  // Alpha is compared as well, in the last round at shift 24.
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance) return false;
  }
  return true;
}

struct Probe {
  Point point;
  Color expected;
};

void ExpectPixels(const Canvas& canvas, std::initializer_list<Probe> probes) {
  for (const Probe& probe : probes) {
    // Names the failing point, which the predicate's own message would not show.
    SCOPED_TRACE(testing::Message() << "at " << probe.point.x << "," << probe.point.y);
    EXPECT_PRED3(Near, canvas.PixelAt(probe.point), probe.expected, 2);
  }
}

TEST(CanvasTest, StartsTransparentAndCutsItsSides) {
  Canvas canvas({-5, 100000});
  // The sides are cut separately: -5 becomes 0 while 100000 comes down to the limit.
  EXPECT_EQ(canvas.size(), (ui::Size{0, Canvas::kMaxSide}));
  Canvas small({4, 3});
  EXPECT_EQ(small.PixelAt({1, 1}), 0u);
  // On a canvas 4 wide the last column is x = 3, so x = 4 already lies outside and reads as 0.
  EXPECT_EQ(small.PixelAt({4, 0}), 0u);
}

TEST(CanvasTest, FillsBlendByAlphaAndReadBackUnpremultiplied) {
  Canvas canvas({20, 10});
  {
    auto painter = canvas.BeginFrame();
    painter->FillRect({0, 0, 10, 10}, 0xFFFFFFFF);
    // Over white each channel becomes 255 * (1 - 128 / 255) = 127, which is 0x7F, and alpha stays
    // full; over nothing the fill keeps its own alpha 0x80.
    painter->FillRect({0, 0, 20, 5}, 0x80000000);  // half-black over white and over nothing
    // Stored premultiplied, this red is about 0x80; reading it back as 0xFF shows that the
    // division by alpha is done.
    painter->FillRect({15, 6, 18, 9}, 0x80FF0000);
  }
  ExpectPixels(canvas, {{{2, 2}, 0xFF7F7F7F},
                        {{12, 2}, 0x80000000},
                        {{2, 7}, 0xFFFFFFFF},
                        {{16, 7}, 0x80FF0000},
                        {{12, 7}, 0x00000000},
                        {{-1, 0}, 0x00000000},
                        {{20, 0}, 0x00000000}});
}

TEST(CanvasTest, ClipsNestAndPopBack) {
  Canvas canvas({30, 30});
  {
    auto painter = canvas.BeginFrame();
    painter->PushClip({0, 0, 20, 20});
    // Reaches past the first clip on purpose: (25, 25) lies inside this rectangle alone and must
    // stay empty.
    painter->PushClip({10, 10, 30, 30});
    painter->FillRect({0, 0, 30, 30}, 0xFFFF0000);  // only the overlap 10..20
    painter->PopClip();
    painter->FillRect({0, 0, 5, 30}, 0xFF00FF00);  // back to 0..20
    painter->PopClip();
    painter->PopClip();                              // a stray pop changes nothing
    painter->FillRect({25, 0, 30, 5}, 0xFF0000FF);  // no clip left
  }
  ExpectPixels(canvas, {{{15, 15}, 0xFFFF0000},
                        {{5, 5}, 0},
                        {{25, 25}, 0},
                        {{2, 10}, 0xFF00FF00},
                        {{2, 25}, 0},
                        {{27, 2}, 0xFF0000FF}});
}

TEST(CanvasTest, FrameClearsAndPaintsOnlyItsDirtyArea) {
  Canvas canvas({20, 20});
  // The painter is a temporary that ends with this statement, so the blue frame is complete before
  // the next begins.
  canvas.BeginFrame()->FillRect({0, 0, 20, 20}, 0xFF0000FF);
  {
    auto painter = canvas.BeginFrame({5, 5, 10, 10});
    EXPECT_EQ(painter->Dirty(), (Rect{5, 5, 10, 10}));
    // Wider than the dirty area and shorter than it: only x 5..10, y 5..8 turns red, which leaves
    // row 9 to show the clearing and (12, 6) to show the clip.
    painter->FillRect({0, 0, 20, 8}, 0xFFFF0000);
  }
  ExpectPixels(canvas, {{{1, 1}, 0xFF0000FF},    // outside: kept
                        {{6, 6}, 0xFFFF0000},    // dirty and filled
                        {{6, 9}, 0x00000000},    // dirty, not filled: cleared
                        {{12, 6}, 0xFF0000FF}});
}

TEST(CanvasTest, BordersStayInsideTheirRectangle) {
  auto canvas = render_testing::PaintOnWhite({60, 30}, [](ui::Painter& painter) {
    painter.DrawBorder({0, 0, 30, 30}, 2, 0xFF000000, {});
    // Same ring with rounded corners: its corner pixel (30, 0) must keep the white ground, while
    // the middle of the top side at (45, 0) is still black.
    painter.DrawBorder({30, 0, 60, 30}, 2, 0xFF000000, {10, 10});
  });
  ExpectPixels(*canvas, {{{0, 0}, 0xFF000000},    // square corner
                         {{1, 15}, 0xFF000000},   // left side, 2 wide
                         {{2, 15}, 0xFFFFFFFF},   // inside the ring
                         {{29, 15}, 0xFF000000},  // right side
                         {{15, 28}, 0xFF000000},
                         {{15, 15}, 0xFFFFFFFF},
                         {{30, 0}, 0xFFFFFFFF},   // rounded corner left out
                         {{45, 0}, 0xFF000000},   // rounded: straight top
                         {{31, 15}, 0xFF000000},
                         {{45, 15}, 0xFFFFFFFF}});
}

TEST(CanvasTest, WritesAPngThatReadsBack) {
  testing_support::TempDir dir;
  Canvas canvas({33, 17});
  // An opaque colour survives premultiplying unchanged, so the file should give back the same
  // value.
  canvas.BeginFrame()->FillRect({0, 0, 33, 17}, 0xFF336699);
  std::string path = dir.File("frame.png");
  ASSERT_TRUE(canvas.WritePng(path));

  EXPECT_EQ(ui_testing::PngSize(path), (ui::Size{33, 17}));
  std::unique_ptr<Canvas> read = ui_testing::ReadPng(path);
  ASSERT_NE(read, nullptr);
  // Opposite corners, the last one at (32, 16), show that the picture is filled to its full 33 ×
  // 17.
  ExpectPixels(*read, {{{0, 0}, 0xFF336699}, {{32, 16}, 0xFF336699}});

  // The folder "missing" was not created here, so the file cannot be opened and the failure must
  // come back as false.
  EXPECT_FALSE(canvas.WritePng(dir.File("missing/frame.png")));
}

}  // namespace
