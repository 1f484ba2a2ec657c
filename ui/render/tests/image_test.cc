/*
 * Writes small PNGs whose colours mark their regions, draws them through `ui::Painter` on a white
 * page, and reads single pixels back to see which part of an image landed where. A test writes its
 * file into `dir_`, builds an `ImageSpec`, calls `Draw`, which replaces `canvas_`, and then checks
 * that canvas with `ExpectPixels` or `InkBounds`. Pixel checks therefore concern the latest draw,
 * and need one to have happened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "testing/files.h"
#include "testing/temp_dir.h"
#include "tests/ink.h"
#include "tests/support/png_file.h"
#include "ui/render.h"

namespace {

using ui_testing::WriteTestPng;
using ui::Canvas;
using ui::Color;
using ui::ImageSpec;
using ui::Point;
using ui::Rect;

constexpr Color kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr Color kCyan = 0xFF00FFFF, kMagenta = 0xFFFF00FF, kGrey = 0xFF808080, kBlack = 0xFF000000;
// Matches the white that `PaintOnWhite` fills in first, so a probe expecting it asserts that the
// image left that pixel alone.
constexpr Color kPage = 0xFFFFFFFF;

// Compares the four 8-bit channels one by one and allows a difference of 2 for rounding in scaling
// and blending: 0xFF808080 passes for 0xFF7F7F7F. The casts to int keep each difference signed for
// `std::abs`.
bool Near(Color a, Color b) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 2) return false;
  }
  return true;
}

// The point is in page coordinates, not relative to the control rectangle.
struct Probe {
  Point point;
  Color expected;
};

class ImageTest : public testing::Test {
 protected:
  // Draws `spec` over the control rectangle of a white 80 × 50 page; the result of DrawImage.
  bool Draw(const ImageSpec& spec, Rect control = {10, 5, 70, 45}) {
    // `PaintOnWhite` runs the callback before it returns, so `drawn` is set by the time it is
    // read. Relative file names are looked up from `dir_`.
    bool drawn = false;
    canvas_ = render_testing::PaintOnWhite(
        {80, 50}, [&](ui::Painter& painter) { drawn = painter.DrawImage(control, spec, dir_.path().string()); });
    return drawn;
  }
  ImageSpec File(std::string file) {
    ImageSpec spec;
    spec.file = std::move(file);
    return spec;
  }
  // Dereferences `canvas_`, which is null until the first paint. A mismatch does not stop the
  // loop, and the trace names the pixel it belongs to.
  void ExpectPixels(std::initializer_list<Probe> probes) {
    for (const Probe& probe : probes) {
      SCOPED_TRACE(testing::Message() << "at " << probe.point.x << "," << probe.point.y);
      EXPECT_PRED2(Near, canvas_->PixelAt(probe.point), probe.expected);
    }
  }

  testing_support::TempDir dir_;
  std::unique_ptr<Canvas> canvas_;
};

// A 12 × 12 image with 4-pixel corners: red, green, blue and yellow corners, cyan top and
// bottom edges, magenta left and right edges, a grey centre.
Color NineSliceColour(int x, int y) {
  // Corners are tested before edges because a corner pixel also satisfies `top || bottom`: (0,0)
  // is red, (5,0) cyan, (0,5) magenta and (5,5) grey.
  bool left = x < 4, right = x >= 8, top = y < 4, bottom = y >= 8;
  if (top && left) return kRed;
  if (top && right) return kGreen;
  if (bottom && left) return kBlue;
  if (bottom && right) return kYellow;
  if (top || bottom) return kCyan;
  if (left || right) return kMagenta;
  return kGrey;
}

TEST_F(ImageTest, NineSliceKeepsCornersAndStretchesTheRest) {
  ASSERT_TRUE(WriteTestPng(dir_.File("frame.png"), 12, 12, NineSliceColour));
  ImageSpec spec = File("frame.png");
  // In the 60 × 40 control the corners keep their 4 pixels, so the middle spans x 14..66 and y
  // 9..41, right and bottom exclusive. The 4 × 4 grey centre is stretched to 52 × 32.
  spec.corner = {4, 4, 4, 4};
  ASSERT_TRUE(Draw(spec));  // control 10,5 .. 70,45
  ExpectPixels({{{10, 5}, kRed},      {{13, 8}, kRed},       {{14, 5}, kCyan},  // corner ends at 4 px
                {{69, 5}, kGreen},    {{66, 8}, kGreen},     {{65, 5}, kCyan},
                {{10, 44}, kBlue},    {{69, 44}, kYellow},   {{40, 5}, kCyan},
                {{40, 44}, kCyan},    {{10, 25}, kMagenta},  {{69, 25}, kMagenta},
                {{15, 10}, kGrey},    {{40, 25}, kGrey},     {{64, 40}, kGrey},
                {{9, 5}, kPage},      {{70, 45}, kPage}});

  // With the hole set the centre stays undrawn and the page shows through, while corners and edges
  // are painted as before. The fresh canvas matters: grey from the first draw would otherwise
  // still be there.
  spec.hole = true;
  ASSERT_TRUE(Draw(spec));
  ExpectPixels({{{40, 25}, kPage}, {{10, 5}, kRed}, {{40, 5}, kCyan}, {{10, 25}, kMagenta}});
}

TEST_F(ImageTest, SourcePartGoesIntoDestPart) {
  // Left half red, right half blue.
  ASSERT_TRUE(WriteTestPng(dir_.File("halves.png"), 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; }));
  ImageSpec spec = File("halves.png");
  // The numbers are left, top, right and bottom edges, so this picks the blue half. Were the
  // source ignored, the pixel at 10,5 would be red.
  spec.source = Rect{10, 0, 20, 10};
  ASSERT_TRUE(Draw(spec));
  ExpectPixels({{{10, 5}, kBlue}, {{40, 25}, kBlue}, {{69, 44}, kBlue}});

  spec.dest = Rect{5, 5, 15, 15};  // relative to the control at 10,5
  // The part lands on 15,10 .. 25,20 of the page. The probes sit on both sides of its first and
  // last corner, with 24,19 the last pixel inside.
  ASSERT_TRUE(Draw(spec));
  ExpectPixels({{{14, 9}, kPage}, {{15, 10}, kBlue}, {{24, 19}, kBlue}, {{25, 20}, kPage}});

  // A source reaching past the image is cut to it: only the right half's blue is stretched.
  spec.dest.reset();
  // Cutting the source to the 20-pixel image leaves x 10..20. Uncut, only the first third of the
  // 30-pixel source would hold image, and the pixel at 69,44 would not be blue.
  spec.source = Rect{10, 0, 40, 10};
  ASSERT_TRUE(Draw(spec));
  ExpectPixels({{{10, 5}, kBlue}, {{69, 44}, kBlue}});
}

TEST_F(ImageTest, DestIsClippedToTheControl) {
  ASSERT_TRUE(WriteTestPng(dir_.File("black.png"), 4, 4, [](int, int) { return kBlack; }));
  ImageSpec spec = File("black.png");
  // On the page this is 0,0 .. 110,110, larger than both the control and the page. The exact ink
  // bounds below catch a black pixel on any side of the control.
  spec.dest = Rect{-10, -10, 100, 100};
  ASSERT_TRUE(Draw(spec, {10, 10, 20, 20}));
  EXPECT_EQ(render_testing::InkBounds(*canvas_), (Rect{10, 10, 20, 20}));
}

TEST_F(ImageTest, FadeIsOpacityAndTilingRepeats) {
  ASSERT_TRUE(WriteTestPng(dir_.File("black.png"), 4, 4, [](int, int) { return kBlack; }));
  ImageSpec faded = File("black.png");
  // Black at 128/255 opacity over white leaves 255 - 128 = 127, which is 0x7F in each colour
  // channel.
  faded.fade = 128;
  ASSERT_TRUE(Draw(faded));
  ExpectPixels({{{40, 25}, 0xFF7F7F7F}});

  ASSERT_TRUE(WriteTestPng(dir_.File("stripes.png"), 2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; }));
  ImageSpec tiled = File("stripes.png");
  // The 2-pixel pattern repeats from the control's left edge, so even offsets are red and odd ones
  // blue: x 40 is offset 30, x 69 is offset 59. Down the control its single row still covers the
  // full height.
  tiled.xTiled = true;
  ASSERT_TRUE(Draw(tiled));
  ExpectPixels({{{10, 5}, kRed}, {{11, 5}, kBlue}, {{40, 30}, kRed}, {{69, 44}, kBlue}});
}

TEST_F(ImageTest, FindsFilesWhateverTheCaseAndSeparator) {
  std::filesystem::create_directories(dir_.path() / "TaskSkin" / "Btn");
  ASSERT_TRUE(WriteTestPng((dir_.path() / "TaskSkin" / "Btn" / "Login.PNG").string(), 2, 2,
                           [](int, int) { return kGreen; }));
  // The spellings cover the name as stored, another case, mixed separators, and `.` and `..`
  // segments that must be resolved before the lookup.
  for (const char* file : {"TaskSkin\\Btn\\Login.PNG", "taskskin\\btn\\login.png", "TASKSKIN/btn\\LOGIN.png",
                           "TaskSkin\\.\\Btn\\..\\btn\\login.png"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(Draw(File(file)));
    ExpectPixels({{{40, 25}, kGreen}});
  }
  std::string absolute = (dir_.path() / "taskskin" / "BTN" / "login.png").string();
  // Painted directly because `Draw` passes `dir_` as the base. A base that does not exist shows
  // that an absolute path is found without it, even in the wrong case.
  canvas_ = render_testing::PaintOnWhite(
      {80, 50}, [&](ui::Painter& painter) { EXPECT_TRUE(painter.DrawImage({0, 0, 10, 10}, File(absolute), "/nowhere")); });
  ExpectPixels({{{5, 5}, kGreen}});
}

TEST_F(ImageTest, UnloadableImagesDrawNothing) {
  std::filesystem::create_directories(dir_.path() / "folder.png");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // file is drawn.
  std::ofstream(dir_.File("text.png")) << "not a picture";
  ImageSpec unknownResource;
  unknownResource.res = "never-registered";
  for (const ImageSpec& spec : {File("missing.png"), File("nowhere\\missing.png"), File("folder.png"),
                                File("text.png"), unknownResource}) {
    // Each spec sets either `file` or `res`, so the joined string names the failing case.
    SCOPED_TRACE(spec.file + spec.res);
    EXPECT_FALSE(Draw(spec));
    EXPECT_EQ(render_testing::InkBounds(*canvas_), Rect{});
  }
}

// Layout and painting decode from worker threads as well as the UI thread: a thread that
// decoded and ended must leave decoding working for the threads after it.
TEST_F(ImageTest, ImagesDecodeOnEveryThreadAfterTheFirstDecodingThreadHasEnded) {
  const Color colours[] = {kRed, kBlue, kGreen};
  // Every draw gets its own file and colour, so an image kept from an earlier thread cannot stand
  // in for a new decode.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(WriteTestPng(dir_.File("shade" + std::to_string(i) + ".png"), 2, 2,
                             [&](int, int) { return colours[i]; }));
  }
  for (int i = 0; i < 2; ++i) {
    // Joining at once ends each thread before the next one starts. It also keeps `canvas_` from
    // being used by two threads together.
    std::thread([&, i] {
      SCOPED_TRACE(testing::Message() << "thread " << i);
      EXPECT_TRUE(Draw(File("shade" + std::to_string(i) + ".png")));
      ExpectPixels({{{40, 25}, colours[i]}});
    }).join();
  }
  EXPECT_TRUE(Draw(File("shade2.png")));
  ExpectPixels({{{40, 25}, kGreen}});
}

TEST_F(ImageTest, AMissingFileIsFoundOnceWritten) {
  // The failed lookup has to come first: the test shows that a miss is not remembered once the
  // file exists.
  EXPECT_FALSE(Draw(File("late.png")));
  ASSERT_TRUE(WriteTestPng(dir_.File("late.png"), 2, 2, [](int, int) { return kBlue; }));
  EXPECT_TRUE(Draw(File("late.png")));
  ExpectPixels({{{40, 25}, kBlue}});
}

TEST_F(ImageTest, ResourceImagesAreDrawnByTheirId) {
  ASSERT_TRUE(WriteTestPng(dir_.File("logo.png"), 3, 3, [](int, int) { return kMagenta; }));
  ASSERT_TRUE(ui::RegisterResourceImage("logo", testing_support::ReadFileBytes(dir_.path() / "logo.png")));
  // These bytes begin like a PNG signature but hold no image, so registration must look further
  // than the first bytes to refuse them.
  EXPECT_FALSE(ui::RegisterResourceImage("broken", "\x89PNG but not really"));

  ImageSpec spec;
  spec.res = "logo";
  // No such file exists, so the draw can succeed only if `res` takes precedence over `file`.
  spec.file = "logo-file-is-not-used.png";
  EXPECT_TRUE(Draw(spec));
  ExpectPixels({{{40, 25}, kMagenta}});
  spec.res = "broken";
  EXPECT_FALSE(Draw(spec));
}

}  // namespace
