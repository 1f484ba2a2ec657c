// kestro-snap's judgement of a shot: where the skins' paintings stand in their windows, that
// the texts the tour waits for paint apart, and the comparison of a shot with a painting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin_painting.h"
#include "spots.h"

namespace {

using snap::Patch;
using snap::Shot;

enum Painted { kControl, kFirstRow, kRows };

struct PlaceCase {
  const char* file;
  int page;
  const char* control;
  Painted painted;
  int left, top, width, height;
};

// The skins' positions are relative to their page, which starts below the 40 px caption band
// of the panel and at the drawer's top; a list's first row lies under its 24 px header; a
// menu's items stack inside its inset; all of a list's rows lie between its header and its end.
TEST(SkinPaintingTest, APaintingStandsWhereTheWindowShowsTheControl) {
  const PlaceCase cases[] = {
      {"MainWnd.xml", 0, "speedgame", kControl, 20, 258, 320, 30},
      {"MainWnd.xml", 6, "stoping", kControl, 20, 310, 320, 50},
      {"MainWnd.xml", 1, "addlist", kRows, 0, 88, 360, 362},
      {"SlideWnd.xml", 2, "vipnod1", kControl, 22, 60, 340, 26},
      {"SlideWnd.xml", 2, "VIPlist1", kFirstRow, 22, 110, 340, 24},
      {"SlideWnd.xml", 2, "VIPlist1", kRows, 22, 110, 340, 144},
      {"SlideWnd.xml", 0, "addgame", kFirstRow, 22, 80, 340, 24},
      {"Menu_Tray.xml", -1, "退出", kControl, 4, 68, 100, 32},
  };
  for (const PlaceCase& c : cases) {
    snap::SkinPainting painting(KESTRO_SKIN_DIR, c.file);
    std::string why;
    const std::optional<Patch> patch = c.painted == kControl ? painting.Paint(c.page, c.control, {}, why)
                                                             : painting.Rows(c.page, c.control, c.painted == kFirstRow, why);
    ASSERT_TRUE(patch.has_value()) << c.control << ": " << why;
    EXPECT_EQ(std::vector<int>({patch->left, patch->top, patch->width, patch->height}),
              std::vector<int>({c.left, c.top, c.width, c.height}))
        << c.file << " " << c.control;
    EXPECT_EQ(patch->pixels.size(), static_cast<std::size_t>(c.width) * c.height);
  }
}

// The tour tells the countdown's steps and the chosen game apart by their paintings alone.
TEST(SkinPaintingTest, TheTextsTheTourWaitsForPaintApart) {
  snap::SkinPainting painting(KESTRO_SKIN_DIR, "MainWnd.xml");
  std::string why;
  const auto paint = [&](int page, const std::string& control, const std::string& text) {
    std::optional<Patch> patch = painting.Paint(page, control, {{control, text}}, why);
    EXPECT_TRUE(patch.has_value()) << why;
    return patch.value_or(Patch{});
  };
  const std::vector<std::pair<Patch, Patch>> pairs = {
      {paint(6, "stoping", "正在停止加速 3 ...."), paint(6, "stoping", "正在停止加速 2 ....")},
      {paint(6, "stoping", "正在停止加速 2 ...."), paint(6, "stoping", "正在停止加速 1 ....")},
      {paint(0, "speedgame", "星环远征"), paint(0, "speedgame", "风暴竞技场")},
      {paint(0, "speedgame", "星环远征"), paint(0, "speedgame", "")},
  };
  for (const auto& [one, other] : pairs) {
    const Shot shot{{640, 600, std::vector<std::uint32_t>(640 * 600, 0)}, 0, 0};
    Shot showing = shot;
    for (int y = 0; y < one.height; ++y) {
      for (int x = 0; x < one.width; ++x) {
        showing.picture.pixels[static_cast<std::size_t>(one.top + y) * 640 + one.left + x] =
            one.pixels[static_cast<std::size_t>(y) * one.width + x];
      }
    }
    EXPECT_TRUE(snap::Shows(showing, one));
    EXPECT_FALSE(snap::Shows(showing, other));
    EXPECT_TRUE(snap::ShowsOtherThan(showing, other));
  }
}

// A 6 x 4 window at (2, 1) of a 10 x 6 shot, showing a patch of its own pixels (2, 1)-(5, 3).
struct Scene {
  Shot shot{{10, 6, std::vector<std::uint32_t>(60, 0x202020)}, 2, 1};
  Patch patch{2, 1, 3, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x000000}};

  Scene() {
    for (int y = 0; y < patch.height; ++y) {
      for (int x = 0; x < patch.width; ++x) Set(x, y, patch.pixels[static_cast<std::size_t>(y) * patch.width + x]);
    }
  }
  // Pixel (x, y) of the patch's place on the shot.
  void Set(int x, int y, std::uint32_t colour) {
    shot.picture.pixels[static_cast<std::size_t>(shot.originY + patch.top + y) * 10 + shot.originX + patch.left + x] =
        colour;
  }
};

TEST(SpotsTest, AShotShowsAPaintingWithinRoundingOnly) {
  struct Case {
    const char* what;
    int x, y;
    std::uint32_t colour;
    bool shows;
  };
  const Case cases[] = {
      {"the painting itself", 0, 0, 0x102030, true},
      {"blue off by 2", 1, 0, 0x405062, true},
      {"every channel of black off by 2", 2, 1, 0x020202, true},
      {"green off by 3", 0, 1, 0xA0B3C0, false},
      {"red off by 3", 2, 0, 0x738090, false},
      {"a light pixel black", 1, 1, 0x000000, false},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.Set(c.x, c.y, c.colour);
    EXPECT_EQ(snap::Shows(scene.shot, scene.patch), c.shows) << c.what;
  }
}

TEST(SpotsTest, APaintingPartlyOffTheShotIsNotShown) {
  Scene scene;
  EXPECT_TRUE(snap::Shows(scene.shot, scene.patch));
  // The window's left part lies past the screen's edge: the shot starts 4 pixels into it.
  scene.shot.originX = -4;
  EXPECT_FALSE(snap::Shows(scene.shot, scene.patch));
}

TEST(SpotsTest, SomethingElseIsShownOnceMoreThanAStrayEdgeDiffers) {
  Patch plain{0, 0, 4, 4, std::vector<std::uint32_t>(16, 0xFFFFFF)};
  for (const auto& [changed, other] : std::vector<std::pair<int, bool>>{{0, false}, {7, false}, {8, true}, {16, true}}) {
    Shot shot{{4, 4, std::vector<std::uint32_t>(16, 0xFFFFFF)}, 0, 0};
    for (int i = 0; i < changed; ++i) shot.picture.pixels[static_cast<std::size_t>(i)] = 0x333333;
    EXPECT_EQ(snap::ShowsOtherThan(shot, plain), other) << changed << " pixels changed";
    EXPECT_EQ(snap::Differ(shot.picture, {4, 4, plain.pixels}), other) << changed << " pixels changed";
  }
  EXPECT_TRUE(snap::Differ({4, 4, plain.pixels}, {4, 3, std::vector<std::uint32_t>(12, 0xFFFFFF)})) << "sizes differ";
}

TEST(SpotsTest, TheFormsOfASpot) {
  using Rows = snap::Spot::Rows;
  struct Case {
    const char* argument;
    bool valid;
    const char* control;
    std::optional<std::string> text;
    Rows rows;
  };
  const Case cases[] = {
      {"Beginspeed", true, "Beginspeed", std::nullopt, Rows::kNone},
      {"speedgame=星环远征", true, "speedgame", "星环远征", Rows::kNone},
      {"stoping=正在停止加速 3 ....", true, "stoping", "正在停止加速 3 ....", Rows::kNone},
      {"username=", true, "username", "", Rows::kNone},
      {"VIPlist1:row", true, "VIPlist1", std::nullopt, Rows::kFirst},
      {"addlist:rows", true, "addlist", std::nullopt, Rows::kAll},
      {"Status=a:rows", true, "Status", "a:rows", Rows::kNone},
      {"=星环远征", false, "", std::nullopt, Rows::kNone},
      {"", false, "", std::nullopt, Rows::kNone},
  };
  for (const Case& c : cases) {
    const std::optional<snap::Spot> spot = snap::ParseSpot(c.argument);
    ASSERT_EQ(spot.has_value(), c.valid) << c.argument;
    if (!spot) continue;
    EXPECT_EQ(spot->control, c.control) << c.argument;
    EXPECT_EQ(spot->text, c.text) << c.argument;
    EXPECT_EQ(spot->rows, c.rows) << c.argument;
  }
}

}  // namespace
