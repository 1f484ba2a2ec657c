// What skinned windows show on a real X server beside their plain painting: a drop shadow
// right below the window under a compositor and none without one, an animation that advances.
#include <cairo.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/x_compositor.h"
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

// Writes `image` as a PNG file, for a person to look at.
void SavePng(const XwdImage& image, const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) row[x] = image.At(x, y);
  }
  cairo_surface_mark_dirty(surface);
  EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

// Where a shadow of half-transparent black falls on `colour` (0xRRGGBB).
constexpr std::uint32_t Shaded(std::uint32_t colour) { return colour >> 1 & 0x7F7F7F; }

// Every channel within 2 of the other's: the compositor's blending rounds either way.
bool Near(std::uint32_t actual, std::uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>(actual >> shift & 0xFF) - static_cast<int>(expected >> shift & 0xFF)) > 2) {
      return false;
    }
  }
  return true;
}

// What a spot shows: exactly a window's own colour, or a blend near a colour.
struct Expected {
  const char* what;
  int x, y;
  std::uint32_t colour;
  bool exact;
};

bool Matches(const XwdImage& image, const Expected& spot) {
  if (spot.x < 0 || spot.y < 0 || spot.x >= image.width || spot.y >= image.height) return false;
  const std::uint32_t shown = image.At(spot.x, spot.y);
  return spot.exact ? shown == spot.colour : Near(shown, spot.colour);
}

// The window at (100, 100), 300 x 200, with a shadow image of corners 8: its margin reaches
// 8 pixels around the window.
class ShadowE2eTest : public XvfbTest {
 protected:
  // The stack mode's backdrop, its cover window and the window with rounded corners 12,12.
  static constexpr std::uint32_t kBackdrop = 0xC0C0C0;
  static constexpr std::uint32_t kCover = 0x40A040;
  static constexpr int kMargin = 8;

  // `shadow`: the shadow image's one colour (0xAARRGGBB).
  void StartShadowed(std::uint32_t shadow, const std::string& round, const std::vector<std::string>& args) {
    WritePng(folder_.File("shadow.png"), 32, 32, {shadow});
    WriteSkin("backdrop.xml", Skin("", "<VerticalLayout bkcolor=\"#FFC0C0C0\"/>\n", 1024, 768));
    WriteSkin("cover.xml", Skin("", "<VerticalLayout bkcolor=\"#FF40A040\"/>\n", 200, 120));
    ASSERT_NO_FATAL_FAILURE(StartWindow(
        Skin("roundcorner=\"" + round + "\" shadowimage=\"file='shadow.png';\" shadowcorner=\"8,8,8,8\"",
             "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\"/>\n"),
        args));
  }

  // Starts a compositing manager on the display and waits until it has taken the screen.
  void StartCompositor() {
    const std::string xcompmgr = FindProgram("xcompmgr");
    if (xcompmgr.empty()) GTEST_SKIP() << "a compositing manager is needed (package xcompmgr)";
    // xcompmgr gives up when the server does not answer at once (a busy machine): it is
    // started again, a few times.
    constexpr int kStarts = 20;
    int starts = 0;
    pid_t compositor = -1;
    const bool taken = PollUntil([&] {
      if (compositor > 0 && ::waitpid(compositor, nullptr, WNOHANG) == compositor) compositor = -1;
      if (compositor < 0 && starts < kStarts) {
        ++starts;
        // -n: plain compositing with alpha, no shadows of its own.
        compositor = Start({xcompmgr, "-n"}, OnDisplay());
      }
      return CompositorRuns(display_);
    });
    others_.push_back(compositor);
    ASSERT_TRUE(taken) << "xcompmgr never took the screen (started " << starts << " times)";
  }

  // Carries out `word` in the window program and waits until it reports it done.
  void Command(const std::string& word) {
    std::ofstream(folder_.File("command")) << word << "\n";
    ASSERT_TRUE(PollUntil([&] { return FileHasLine(report_, "done " + word); })) << "the window never did " << word;
  }

  // The shadow of the window at `left`, `top` stands right below it among the shown windows.
  void ExpectShadowRightBelow(const std::string& name, int left, int top) {
    const Placement shadow{left - kMargin, top - kMargin, kWidth + 2 * kMargin, kHeight + 2 * kMargin};
    EXPECT_TRUE(PollUntil([&] { return ShownWindowRightBelow(display_, "KestroE2E") == shadow; }))
        << name << ": the window's shadow is not right below it";
  }

  // Waits until the composited screen shows every spot, saves it as `name`.png in the test
  // folder of the run and checks each spot of the last picture.
  void ExpectComposited(const std::string& name, const std::vector<Expected>& spots) {
    std::optional<XwdImage> image;
    PollUntil(
        [&] {
          image = RootPixels(display_);
          return image && std::ranges::all_of(spots, [&](const Expected& spot) { return Matches(*image, spot); });
        },
        kScreenPollRounds);
    ASSERT_TRUE(image.has_value()) << "no picture of the screen";
    SavePng(*image, ::testing::TempDir() + "shadow_" + name + ".png");
    for (const Expected& spot : spots) {
      EXPECT_TRUE(Matches(*image, spot)) << name << ": " << spot.what << " at " << spot.x << "," << spot.y << " shows "
                                         << std::hex << image->At(spot.x, spot.y) << ", not " << spot.colour;
    }
  }

  // The window at `left`, `top` over the backdrop, away from the cover: its own colour to its
  // very edges, the shadow in its margin and in its cut-off corners, the backdrop beyond.
  static std::vector<Expected> WindowOverBackdrop(int left, int top) {
    const int right = left + kWidth - 1;
    const int bottom = top + kHeight - 1;
    const int midX = left + kWidth / 2;
    const int midY = top + kHeight / 2;
    return {
        {"the window", midX, midY, kBackground, true},
        {"the window's left edge", left, midY, kBackground, true},
        {"the window's bottom edge", midX, bottom, kBackground, true},
        {"the window inside its rounded corner", left + 6, bottom - 6, kBackground, true},
        {"the margin left of it", left - 3, midY, Shaded(kBackdrop), false},
        {"the margin below it", midX, bottom + 3, Shaded(kBackdrop), false},
        {"the margin's bottom right corner", right + kMargin, bottom + kMargin, Shaded(kBackdrop), false},
        {"the corner the window's region cuts off", left, bottom, Shaded(kBackdrop), false},
        {"beyond the margin", left - kMargin - 2, midY, kBackdrop, true},
        {"beyond the margin's corner", right + kMargin + 2, bottom + kMargin + 2, kBackdrop, true},
    };
  }
};

// The window stands over the cover, its shadow between them; raised, the cover hides both;
// the window raised again, moved, hidden and shown without the activation, and lifted with
// the backdrop that owns it, keeps its shadow right below it in the stacking order, and the
// screen shows the shadow around it and never over it.
TEST_F(ShadowE2eTest, UnderACompositorTheShadowStandsRightBelowTheWindow) {
  ASSERT_NO_FATAL_FAILURE(StartCompositor());
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(StartShadowed(0x80000000, "12,12", {"stack"}));
  std::vector<Expected> front = WindowOverBackdrop(kLeft, kTop);
  front.push_back({"the window over the cover", 350, 120, kBackground, true});
  front.push_back({"the window's top edge over the cover", 350, kTop, kBackground, true});
  front.push_back({"its shadow over the cover", 350, kTop - 3, Shaded(kCover), false});
  front.push_back({"the cover beyond the shadow", 450, 60, kCover, true});
  ASSERT_NO_FATAL_FAILURE(ExpectComposited("front", front));
  ExpectShadowRightBelow("front", kLeft, kTop);

  ASSERT_NO_FATAL_FAILURE(Command("cover"));
  ASSERT_NO_FATAL_FAILURE(ExpectComposited("covered", {
                                                          {"the cover over the window", 350, 120, kCover, true},
                                                          {"the cover over the margin", 404, 120, kCover, true},
                                                          {"the window elsewhere", 200, 200, kBackground, true},
                                                      }));
  ExpectShadowRightBelow("covered", kLeft, kTop);

  ASSERT_NO_FATAL_FAILURE(Command("raise"));
  ASSERT_NO_FATAL_FAILURE(ExpectComposited("raised", front));
  ExpectShadowRightBelow("raised", kLeft, kTop);

  ASSERT_NO_FATAL_FAILURE(Command("move"));
  std::vector<Expected> moved = WindowOverBackdrop(500, 400);
  moved.push_back({"where the window stood", 200, 200, kBackdrop, true});
  moved.push_back({"where its margin was", kLeft - 3, 200, kBackdrop, true});
  moved.push_back({"the cover, uncovered", 350, 120, kCover, true});
  ASSERT_NO_FATAL_FAILURE(ExpectComposited("moved", moved));
  ExpectShadowRightBelow("moved", 500, 400);

  ASSERT_NO_FATAL_FAILURE(Command("hide"));
  ASSERT_NO_FATAL_FAILURE(ExpectComposited("hidden", {
                                                         {"where the window stood", 650, 500, kBackdrop, true},
                                                         {"where its margin was", 497, 500, kBackdrop, true},
                                                     }));
  ASSERT_NO_FATAL_FAILURE(Command("show"));
  ASSERT_NO_FATAL_FAILURE(ExpectComposited("shown", WindowOverBackdrop(500, 400)));
  ExpectShadowRightBelow("shown", 500, 400);

  ASSERT_NO_FATAL_FAILURE(Command("backdrop"));
  std::vector<Expected> lifted = WindowOverBackdrop(500, 400);
  lifted.push_back({"the backdrop over the cover", 350, 120, kBackdrop, true});
  ASSERT_NO_FATAL_FAILURE(ExpectComposited("owner_raised", lifted));
  ExpectShadowRightBelow("owner raised", 500, 400);
}

TEST_F(ShadowE2eTest, WithoutACompositorTheWindowHasNoShadow) {
  ASSERT_NO_FATAL_FAILURE(StartShadowed(0xFF4080FF, "2,2", {}));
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
