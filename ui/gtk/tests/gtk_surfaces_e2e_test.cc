// What skinned windows show on a real X server beside their plain painting: a drop shadow
// where a compositor runs (none without one), a scroll bar dragged through a long text, an
// animation that advances, and the desktop's folder picker answering.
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

TEST_F(ShadowE2eTest, UnderACompositorTheShadowSurroundsTheWindow) {
  const std::string compositor = FindProgram("xcompmgr");
  if (compositor.empty()) GTEST_SKIP() << "xcompmgr is needed for a compositing desktop (package xcompmgr)";
  others_.push_back(Start({compositor}, OnDisplay()));
  ASSERT_GT(others_.back(), 0);
  // The compositor owns the screen's composite selection once it runs.
  std::this_thread::sleep_for(500ms);
  ASSERT_NO_FATAL_FAILURE(StartShadowed());
  const std::vector<Spot> shadowed = {{"window", 150, 150, kBackground},
                                      {"the margin left of the window", 95, 200, 0x4080FF},
                                      {"the margin below it", 250, 305, 0x4080FF}};
  const std::optional<XwdImage> image = ScreenShowing(shadowed);
  ASSERT_TRUE(image.has_value());
  ExpectShows(*image, shadowed);
  ExpectShows(*image, {{"beyond the margin", 85, 200, kRoot}});
}

// A 300 x 200 page with a 12-pixel scroll bar beside a long text.
TEST_F(XvfbTest, DraggingTheScrollBarScrollsALongText) {
  std::string log;
  for (int line = 0; line < 300; ++line) log += Utf8(u8"加速日志 第") + std::to_string(line) + Utf8(u8"行{n}");
  ASSERT_NO_FATAL_FAILURE(StartWindow(
      Skin("", "<VerticalLayout name=\"page\" bkcolor=\"#FFFFFFFF\" vscrollbar=\"true\" "
               "vscrollbarstyle=\"width='12' thumbcolor='#FFE0A020' bkcolor='#FF40A040'\">\n"
               "<Text name=\"log\" autocalcheight=\"true\" showhtml=\"true\" text=\"" + log + "\"/>\n"
               "</VerticalLayout>\n"),
      {"scroll"}));
  // The track runs down the window's right edge (x 388-399), the thumb at its top.
  const std::vector<Spot> bar = {{"thumb", 394, 105, kButton}, {"track", 394, 290, kBand}};
  ASSERT_TRUE(ScreenShowing(bar).has_value()) << "no scroll bar showed";
  ASSERT_NO_FATAL_FAILURE(Drag(394, 105, 394, 205));
  ASSERT_TRUE(PollUntil([&] {
    const std::string last = LastLineStartingWith(Report(), "scroll ");
    return !last.empty() && std::stoi(last.substr(7)) > 1000;
  })) << "the drag did not scroll the text far";
  const std::optional<XwdImage> image = ScreenShowing({{"thumb moved down", 394, 205, kButton}});
  ASSERT_TRUE(image.has_value());
  ExpectShows(*image, {{"thumb moved down", 394, 205, kButton}, {"track above it", 394, 105, kBand}});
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

TEST_F(XvfbTest, TheFolderPickerAnswersTheFolderTheUserChose) {
  const std::string chosen = folder_.File("安装");
  ASSERT_EQ(::mkdir(chosen.c_str(), 0755), 0);
  ASSERT_NO_FATAL_FAILURE(StartWindow(Skin("", "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\"/>\n"), {"folder"}));
  // The picker's location field takes a typed path; Enter chooses it.
  ASSERT_NO_FATAL_FAILURE(Xdotool({"search", "--sync", "--onlyvisible", "--name", Utf8(u8"请选择安装目录"),
                                   "windowfocus", "--sync"}));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "--delay", "100", "ctrl+l"}));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"type", "--delay", "20", chosen + "/"}));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "--delay", "300", "Return"}));
  EXPECT_TRUE(PollUntil([&] { return !LastLineStartingWith(Report(), "folder ").empty(); }))
      << "the picker never answered";
  EXPECT_EQ(LastLineStartingWith(Report(), "folder "), "folder " + chosen);
  EXPECT_TRUE(WindowProgramEnds());
}

}  // namespace
