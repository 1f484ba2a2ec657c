// The notification-area icon on a real X server: a stand-in notification area docks it, its
// image shows there, and presses on it reach the owner window as the system's tray mouse
// messages. Without a notification area there is simply no icon.
#include <cairo.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/xvfb_fixture.h"

namespace {

using namespace gtk_testing;

constexpr std::uint32_t kIconColour = 0x30C050;
// Inside the first slot of the stand-in notification area's strip at (600, 10).
constexpr int kIconX = 607;
constexpr int kIconY = 17;

class TrayIconTest : public XvfbTest {
 protected:
  // Starts the icon's owner with a skin naming icon 107 (a plain square of kIconColour) and
  // waits until it reports whether it got an icon.
  void StartOwner() {
    WriteSkin("tray.xml", Skin("trayiconid=\"107\" traytiptext=\"Kestro\"",
                               "<VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\"/>\n", 100, 100));
    ASSERT_NO_FATAL_FAILURE(WriteIcon());
    ASSERT_NO_FATAL_FAILURE(StartProgram(KESTRO_E2E_TRAY, {}));
    ASSERT_TRUE(PollUntil([&] { return FileHasLine(report_, "icon") || FileHasLine(report_, "no icon"); }))
        << "the icon's owner never started";
  }

  // Icon 107: a plain square of kIconColour.
  void WriteIcon() {
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* paint = cairo_create(icon);
    cairo_set_source_rgb(paint, 0x30 / 255.0, 0xC0 / 255.0, 0x50 / 255.0);
    cairo_paint(paint);
    cairo_destroy(paint);
    const cairo_status_t written = cairo_surface_write_to_png(icon, folder_.File("107.png").c_str());
    cairo_surface_destroy(icon);
    ASSERT_EQ(written, CAIRO_STATUS_SUCCESS);
  }
};

TEST_F(TrayIconTest, TheIconDocksInTheNotificationAreaAndBringsItsMouseMessages) {
  const std::string area = folder_.File("area.txt");
  others_.push_back(Start({KESTRO_TRAY_HOST, area}, OnDisplay()));
  ASSERT_GT(others_.back(), 0);
  ASSERT_TRUE(PollUntil([&] { return FileHasLine(area, "ready"); })) << "the notification area did not start";

  ASSERT_NO_FATAL_FAILURE(StartOwner());
  ASSERT_EQ(Report(), std::vector<std::string>{"icon"});
  ASSERT_TRUE(PollUntil([&] { return FileHasLine(area, "docked"); })) << "the icon never asked to dock";
  const Spot shown{"the icon's image", kIconX, kIconY, kIconColour};
  const std::optional<XwdImage> image = ScreenShowing({shown});
  ASSERT_TRUE(image.has_value());
  ExpectShows(*image, {shown});

  struct Case {
    const char* what;
    std::vector<std::string> pointer;
    const char* heard;
  };
  const std::vector<Case> cases = {
      {"left press", {"click", "1"}, "tray 107 0x201"},
      {"double click", {"click", "--repeat", "2", "--delay", "60", "1"}, "tray 107 0x203"},
      {"right release", {"click", "3"}, "tray 107 0x205"},
  };
  ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string(kIconX), std::to_string(kIconY)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(Xdotool(c.pointer));
    EXPECT_TRUE(PollUntil([&] { return FileHasLine(report_, c.heard); }));
  }
  EXPECT_TRUE(WindowProgramEnds()) << "the right release ends the owner";
}

// The home frame: a shown 20 x 20 transparent frame that only owns the icon. The screen
// shows nothing of it (its skin is red), while its icon docks.
TEST_F(TrayIconTest, AShownTransparentFrameIsInvisibleWhileItsIconDocks) {
  const std::string area = folder_.File("area.txt");
  others_.push_back(Start({KESTRO_TRAY_HOST, area}, OnDisplay()));
  ASSERT_GT(others_.back(), 0);
  ASSERT_TRUE(PollUntil([&] { return FileHasLine(area, "ready"); })) << "the notification area did not start";
  WriteSkin("tray.xml", Skin("bktrans=\"true\" caption=\"0,0,0,220\" trayiconid=\"107\" traytiptext=\"Kestro\"",
                             "<VerticalLayout name=\"root\" bkcolor=\"#FFFF0000\"/>\n", 20, 20));
  ASSERT_NO_FATAL_FAILURE(WriteIcon());
  ASSERT_NO_FATAL_FAILURE(StartProgram(KESTRO_E2E_TRAY, {"show"}));
  ASSERT_TRUE(PollUntil([&] { return FileHasLine(report_, "icon"); }));
  ASSERT_TRUE(PollUntil([&] { return FileHasLine(area, "docked"); })) << "the icon never asked to dock";
  // The frame is mapped (shown), not merely absent.
  ASSERT_NO_FATAL_FAILURE(Xdotool({"search", "--sync", "--onlyvisible", "--name", "KestroTrayE2E"}));
  const std::optional<XwdImage> image = ScreenShowing({{"the icon's image", kIconX, kIconY, kIconColour}});
  ASSERT_TRUE(image.has_value());
  ExpectShows(*image, {{"where the frame stands", 510, 310, kRoot}, {"its corner", 500, 300, kRoot}});
}

TEST_F(TrayIconTest, WithoutANotificationAreaThereIsNoIconAndNothingFails) {
  ASSERT_NO_FATAL_FAILURE(StartOwner());
  EXPECT_EQ(Report(), std::vector<std::string>{"no icon"});
  EXPECT_TRUE(WindowProgramEnds());
}

}  // namespace
