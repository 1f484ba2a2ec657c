// Hover on a real X server: a control lit by the pointer goes dark again when the pointer
// leaves the window, whichever way it goes; the window sees no motion once the pointer is
// outside it, only its leaving.
#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/xvfb_fixture.h"

namespace {

using namespace gtk_testing;

constexpr std::uint32_t kLit = 0xD02020;

// The button at (100, 80)-(200, 120) in the window at (100, 100) shows kLit while hot.
const std::string kHoverSkin =
    Skin("", "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
             "<Button name=\"tile\" float=\"true\" pos=\"100,80,200,120\" bkcolor=\"#FFE0A020\" "
             "hotimage=\"file='lit.png';\"/>\n"
             "</VerticalLayout>\n");

void WriteLitImage(const std::string& path) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 40);
  cairo_t* paint = cairo_create(image);
  cairo_set_source_rgb(paint, (kLit >> 16 & 0xFF) / 255.0, (kLit >> 8 & 0xFF) / 255.0, (kLit & 0xFF) / 255.0);
  cairo_paint(paint);
  cairo_destroy(paint);
  ASSERT_EQ(cairo_surface_write_to_png(image, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(image);
}

TEST_F(XvfbTest, AHotControlGoesDarkWhenThePointerLeavesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(WriteLitImage(folder_.File("lit.png")));
  ASSERT_NO_FATAL_FAILURE(StartWindow(kHoverSkin, {}));
  const Spot dark{"the button, not hot", 250, 200, kButton};
  const Spot lit{"the button, hot", 250, 200, kLit};
  ASSERT_TRUE(ScreenShowing({dark}).has_value());
  const struct {
    const char* way;
    int x, y;
  } exits[] = {{"off the right edge", 700, 200}, {"over the top edge", 250, 40}, {"off the left edge", 20, 210}};
  for (const auto& exit : exits) {
    SCOPED_TRACE(exit.way);
    ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", "250", "200"}));
    std::optional<XwdImage> image = ScreenShowing({lit});
    ASSERT_TRUE(image.has_value());
    ASSERT_TRUE(Shows(*image, {lit})) << "the button never lit up under the pointer";
    ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string(exit.x), std::to_string(exit.y)}));
    image = ScreenShowing({dark});
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(Shows(*image, {dark})) << "the button stayed lit after the pointer left the window";
  }
}

}  // namespace
