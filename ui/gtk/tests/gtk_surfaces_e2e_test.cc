// What skinned windows show on a real X server beside their plain painting: no drop shadow
// without a compositor, an animation that advances.
#include <cairo.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/xvfb_fixture.h"

namespace {

using namespace gtk_testing;

// A square PNG of one colour (0xAARRGGBB) in the test's folder.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& colours) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* paint = cairo_create(image);
  const int band = width / static_cast<int>(colours.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint32_t c = colours[i];
    cairo_set_source_rgba(paint, (c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
    cairo_rectangle(paint, static_cast<int>(i) * band, 0, band, height);
    cairo_fill(paint);
  }
  cairo_destroy(paint);
  ASSERT_EQ(cairo_surface_write_to_png(image, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(image);
}

// The window at (100, 100), 300 x 200, with a shadow image of corners 8: its margin reaches
// 8 pixels around the window.
class ShadowE2eTest : public XvfbTest {
 protected:
  void StartShadowed() {
    WritePng(folder_.File("shadow.png"), 32, 32, {0xFF4080FF});
    ASSERT_NO_FATAL_FAILURE(StartWindow(
        Skin("roundcorner=\"2,2\" shadowimage=\"file='shadow.png';\" shadowcorner=\"8,8,8,8\"",
             "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\"/>\n"),
        {}));
  }
};

TEST_F(ShadowE2eTest, WithoutACompositorTheWindowHasNoShadow) {
  ASSERT_NO_FATAL_FAILURE(StartShadowed());
  const std::optional<XwdImage> image = ScreenShowing({{"window", 150, 150, kBackground}});
  ASSERT_TRUE(image.has_value());
  ExpectShows(*image, {{"the margin left of the window", 95, 200, kRoot}, {"below it", 250, 305, kRoot}});
}

// Two frames of a strip, red and green, 100 ms apart: both show in turn.
TEST_F(XvfbTest, AnAnimationAdvancesOnTheScreen) {
  WritePng(folder_.File("strip.png"), 80, 40, {0xFFFF0000, 0xFF00FF00});
  ASSERT_NO_FATAL_FAILURE(StartWindow(
      Skin("", "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
               "<Animation name=\"spin\" float=\"true\" pos=\"10,10,50,50\" animimage=\"strip.png\" "
               "framecount=\"2\" interval=\"100\"/>\n</VerticalLayout>\n"),
      {}));
  std::set<std::uint32_t> seen;
  PollUntil(
      [&] {
        if (std::optional<XwdImage> image = Screenshot()) seen.insert(image->At(130, 130));
        return seen.contains(0xFF0000) && seen.contains(0x00FF00);
      },
      kScreenPollRounds);
  EXPECT_TRUE(seen.contains(0xFF0000) && seen.contains(0x00FF00)) << "the frames did not both show";
}

}  // namespace
