// Skinned windows on a real X server (Xvfb) through the GTK backend: xdotool drives the
// pointer, screenshots show where the windows stand and what they look like, and the window
// program reports what it heard.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/x_clipboard.h"
#include "tests/xvfb_fixture.h"

namespace {

using namespace gtk_testing;

// The window stands at (100, 100), 300 x 200; the button at (100, 80)-(200, 120) in it.
const std::string kLoginSkin =
    Skin("", Utf8(u8"<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
                  u8"<Button name=\"login\" text=\"登录\" float=\"true\" pos=\"100,80,200,120\" "
                  u8"bkcolor=\"#FFE0A020\" textcolor=\"#FF000000\"/>\n"
                  u8"</VerticalLayout>\n"));
// The button's (100, 80) in the window is (200, 180) on the screen, so (203, 183) lies three
// pixels inside it; testing both spots shows the skin is laid out and painted, not just that a
// window is mapped.
const std::vector<Spot> kLoginSpots = {{"window's top left", 102, 102, kBackground},
                                       {"button's top left", 203, 183, kButton}};

// Runs the plain mode from start to end: first frame, colours inside and outside the window, then
// a real click whose "login" handler closes the window and so ends the program.
TEST_F(XvfbTest, AClickedButtonNotifiesAndTheWindowShowsItsColours) {
  ASSERT_NO_FATAL_FAILURE(StartWindow(kLoginSkin, {}));
  const std::optional<gtk_testing::XwdImage> image = ScreenShowing(kLoginSpots);
  ASSERT_TRUE(image.has_value()) << "xwd gave no readable screenshot";
  // The worker thread of the window program writes this file, not the report, so it can appear
  // before or after any report line and needs its own wait.
  EXPECT_TRUE(PollUntil([&] { return FileHasLine(folder_.File("first-frame"), "shown"); }))
      << "the window never heard that its first frame was shown";
  ExpectShows(*image, {
                          {"window's top left", 102, 102, kBackground},
                          {"window's bottom right", 397, 297, kBackground},
                          {"button's top left", 203, 183, kButton},
                          {"left of the window", 90, 150, kRoot},
                          {"below the window", 250, 310, kRoot},
                      });

  // The button covers (200, 180)-(300, 220) on the screen, so this is its centre.
  ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", "250", "200", "click", "1"}));
  EXPECT_TRUE(PollUntil([&] { return FileHasLine(report_, "click login"); })) << "no click notification arrived";
  EXPECT_TRUE(WindowProgramEnds()) << "the window did not close after its click";
  EXPECT_FALSE(FileHasLine(report_, "deactivated"));
}

// The order of the two presses matters: the popup closes itself on "deactivated", so the inside
// press has to come first, while there is still a window to receive it.
TEST_F(XvfbTest, APopupHearsOfAPressOutsideItAndNotOfOneInside) {
  ASSERT_NO_FATAL_FAILURE(StartWindow(kLoginSkin, {"popup"}));
  ASSERT_TRUE(ScreenShowing(kLoginSpots).has_value());
  // A press on the popup's own background is no press outside.
  ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", "120", "120", "click", "1"}));
  // The popup ends at (400, 300), so (700, 600) is well outside it and over no other window of the
  // program.
  ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", "700", "600", "click", "1"}));
  EXPECT_TRUE(PollUntil([&] { return FileHasLine(report_, "deactivated"); }))
      << "the popup never heard of the press outside it";
  EXPECT_TRUE(WindowProgramEnds());
  // The whole report is compared once the program has ended, when no line can be added. A press
  // inside taken for one outside would put "deactivated" ahead of "click root" or leave the click
  // out.
  EXPECT_EQ(Report(), (std::vector<std::string>{"shown gtk", "click root", "deactivated"}))
      << "the press inside reached the popup as a press outside";
}

// A caption band 40 pixels high holding a plain label (0-200) and a button (240-290).
const std::string kCaptionSkin =
    Skin("caption=\"0,0,0,40\"",
         "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
         "<Label name=\"title\" float=\"true\" pos=\"0,0,200,40\" bkcolor=\"#FF40A040\"/>\n"
         "<Button name=\"menu\" float=\"true\" pos=\"240,5,290,35\" bkcolor=\"#FFE0A020\"/>\n"
         "</VerticalLayout>\n");

// Spots for the window with its top-left corner at the given screen point. The button's spot (265,
// 20) is the centre of its 240-290 by 5-35 rectangle, and (150, 100) is below the 40-pixel band.
std::vector<Spot> CaptionWindowAt(int left, int top) {
  return {{"label in the caption", left + 10, top + 10, kBand},
          {"button in the caption", left + 265, top + 20, kButton},
          {"window's background", left + 150, top + 100, kBackground},
          {"window's bottom right", left + kWidth - 2, top + kHeight - 2, kBackground}};
}

// The cases run on one window, each from where the last left it: (100, 100) goes to (250, 200),
// stays there for the two presses that must not drag, then goes to (50, 250). Reordering them
// changes the screen points of the later ones.
TEST_F(XvfbTest, ACaptionDragMovesTheWindowByThePointersTravel) {
  ASSERT_NO_FATAL_FAILURE(StartWindow(kCaptionSkin, {"track"}));
  ASSERT_TRUE(ScreenShowing(CaptionWindowAt(kLeft, kTop)).has_value());
  struct Case {
    const char* what;
    int pressX, pressY;  // window pixels
    int travelX, travelY;
    // Whether the press should start a move. A label or the bare layout in the band lets it
    // through, while a button in the band keeps the press for itself.
    bool moves;
  };
  const Case cases[] = {
      {"press on the label in the caption band", 20, 20, 150, 100, true},
      {"press on the button in the caption band", 265, 20, 100, 60, false},
      {"press below the caption band", 150, 120, 80, 40, false},
      {"press on the bare layout in the caption band", 220, 30, -200, 50, true},
  };
  int left = kLeft;
  int top = kTop;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted before the drag, because "up" lines of earlier cases stay in the report and would
    // otherwise satisfy the wait below at once.
    const std::size_t releases = LinesStartingWith(Report(), "up ");
    ASSERT_NO_FATAL_FAILURE(
        Drag(left + c.pressX, top + c.pressY, left + c.pressX + c.travelX, top + c.pressY + c.travelY));
    const int oldLeft = left;
    const int oldTop = top;
    if (c.moves) {
      left += c.travelX;
      top += c.travelY;
      const std::string move = "move " + std::to_string(left) + " " + std::to_string(top);
      // A drag may report several positions on its way, so the last "move" line is compared, not
      // the first new one.
      ASSERT_TRUE(PollUntil([&] { return LastLineStartingWith(Report(), "move ") == move; }))
          << "the window did not report its move to " << left << "," << top;
    } else {
      // The release reaches the window only when no drag took the pointer.
      ASSERT_TRUE(PollUntil([&] { return LinesStartingWith(Report(), "up ") > releases; }))
          << "the release never reached the window";
    }
    const std::optional<gtk_testing::XwdImage> image = ScreenShowing(CaptionWindowAt(left, top));
    ASSERT_TRUE(image.has_value());
    ExpectShows(*image, CaptionWindowAt(left, top));
    // For the first case the old spot (102, 102) is left of and above the new corner (250, 200);
    // for the last, (252, 202) is above the new top edge at 250.
    if (c.moves) {
      // The old top-left corner lies outside the new place for every travel above.
      ExpectShows(*image, {{"where the window stood", oldLeft + 2, oldTop + 2, kRoot}});
    }
  }
}

// A resizable window: a band along its right edge (40 wide) and a footer along its bottom
// edge (30 high) that the layout keeps there.
const std::string kSizeBoxSkin =
    Skin("sizebox=\"4,4,4,4\" mininfo=\"220,160\" maxinfo=\"500,400\"",
         "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
         "<HorizontalLayout>\n<Control/>\n<Control name=\"band\" width=\"40\" bkcolor=\"#FF40A040\"/>\n"
         "</HorizontalLayout>\n"
         "<Control name=\"footer\" height=\"30\" bkcolor=\"#FFC04080\"/>\n"
         "</VerticalLayout>\n");
// The same limits as mininfo and maxinfo in the skin above; the test computes the expected sizes
// from these, so both have to change together.
constexpr int kMinWidth = 220, kMinHeight = 160, kMaxWidth = 500, kMaxHeight = 400;

// Picks spots on both sides of each inner edge, so that a layout left at its old size shows up. At
// 300 x 200 the band starts at x 360 and is probed at 390 and 350; the footer starts at y 270 and
// is probed at 290 and 260. The footer spans the full width, so it owns the bottom-right corner.
std::vector<Spot> SizeBoxWindow(int width, int height) {
  return {{"background", kLeft + 10, kTop + 10, kBackground},
          {"band at the right edge", kLeft + width - 10, kTop + 10, kBand},
          {"left of the band", kLeft + width - 50, kTop + 10, kBackground},
          {"footer at the bottom edge", kLeft + 10, kTop + height - 10, kFooter},
          {"above the footer", kLeft + 10, kTop + height - 40, kBackground},
          {"bottom right corner", kLeft + width - 1, kTop + height - 1, kFooter},
          {"right of the window", kLeft + width + 2, kTop + 10, kRoot},
          {"below the window", kLeft + 10, kTop + height + 2, kRoot}};
}

// Drags only the bottom-right corner, so the top-left one stays at (kLeft, kTop) and the spots can
// be computed from the size alone.
TEST_F(XvfbTest, TheSizeBoxResizesTheWindowWithinItsLimits) {
  ASSERT_NO_FATAL_FAILURE(StartWindow(kSizeBoxSkin, {"track"}));
  ASSERT_TRUE(ScreenShowing(SizeBoxWindow(kWidth, kHeight)).has_value());
  struct Case {
    const char* what;
    int travelX, travelY;
  };
  // From 300 x 200 the sizes are 400 x 280, then 800 x 580 cut to 500 x 400, then 100 x 100 raised
  // to 220 x 160.
  const Case cases[] = {
      {"grows by the pointer's travel", 100, 80},
      {"stops at the largest size", 400, 300},
      {"stops at the smallest size", -400, -300},
  };
  int width = kWidth;
  int height = kHeight;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The size box's bottom-right corner, two pixels inside.
    const int pressX = kLeft + width - 2;
    const int pressY = kTop + height - 2;
    ASSERT_NO_FATAL_FAILURE(Drag(pressX, pressY, pressX + c.travelX, pressY + c.travelY));
    // The clamped size is carried into the next case, since the window keeps it and the next press
    // has to land on the corner's real place.
    width = std::clamp(width + c.travelX, kMinWidth, kMaxWidth);
    height = std::clamp(height + c.travelY, kMinHeight, kMaxHeight);
    const std::string size = "size " + std::to_string(width) + " " + std::to_string(height);
    ASSERT_TRUE(PollUntil([&] { return LastLineStartingWith(Report(), "size ") == size; }))
        << "the window did not report its size " << width << " x " << height
        << "; last: " << LastLineStartingWith(Report(), "size ");
    const std::optional<gtk_testing::XwdImage> image = ScreenShowing(SizeBoxWindow(width, height));
    ASSERT_TRUE(image.has_value());
    ExpectShows(*image, SizeBoxWindow(width, height));
  }
}

TEST_F(XvfbTest, RoundedCornersShowTheScreenBehindThem) {
  ASSERT_NO_FATAL_FAILURE(
      StartWindow(Skin("roundcorner=\"20,20\"", "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\"/>\n"), {}));
  // The last pixel column inside the window: 100 + 300 - 1 = 399. Using kLeft + kWidth would test
  // the screen beside it.
  const int right = kLeft + kWidth - 1;
  const int bottom = kTop + kHeight - 1;
  // The corner spots stay clear of the curve itself: with a radius of 10 or of 20 pixels, one
  // pixel in is still cut off and six pixels in is already inside. The edge middles show that
  // nothing but the corners is cut.
  const std::vector<Spot> spots = {
      {"top-left corner pixel", kLeft, kTop, kRoot},
      {"top-right corner pixel", right, kTop, kRoot},
      {"bottom-left corner pixel", kLeft, bottom, kRoot},
      {"bottom-right corner pixel", right, bottom, kRoot},
      {"one pixel in from the top-left corner", kLeft + 1, kTop + 1, kRoot},
      {"six pixels in from the top-left corner", kLeft + 6, kTop + 6, kBackground},
      {"six pixels in from the top-right corner", right - 6, kTop + 6, kBackground},
      {"six pixels in from the bottom-left corner", kLeft + 6, bottom - 6, kBackground},
      {"six pixels in from the bottom-right corner", right - 6, bottom - 6, kBackground},
      {"middle of the top edge", kLeft + kWidth / 2, kTop, kBackground},
      {"middle of the bottom edge", kLeft + kWidth / 2, bottom, kBackground},
      {"middle of the left edge", kLeft, kTop + kHeight / 2, kBackground},
      {"middle of the right edge", right, kTop + kHeight / 2, kBackground},
  };
  const std::optional<gtk_testing::XwdImage> image = ScreenShowing(spots);
  ASSERT_TRUE(image.has_value());
  ExpectShows(*image, spots);
}

// The bytes go in as ANSI and must come out as UTF-8, so Chinese text is needed here; plain Latin
// text would be the same in both and prove nothing.
TEST_F(XvfbTest, ClipboardTextReachesOtherProgramsAsUtf8) {
  // Narrow literals are ANSI (GBK) here: the window program gets the ANSI bytes.
  const std::string ansi = "网络加速器：剪贴板 Kestro";
  const std::string utf8 = Utf8(u8"网络加速器：剪贴板 Kestro");
  ASSERT_NO_FATAL_FAILURE(StartWindow(kLoginSkin, {"clipboard", ansi}));
  // The text can be read only after the program owns the clipboard, and only while it runs, as an
  // X selection is served by its owner on request. Nothing here therefore closes the window before
  // the read.
  ASSERT_TRUE(PollUntil([&] { return FileHasLine(report_, "clipboard set"); }));
  const std::optional<std::string> text = gtk_testing::ReadClipboardUtf8(display_, kPollRounds);
  ASSERT_TRUE(text.has_value()) << "nobody served the clipboard as UTF8_STRING";
  EXPECT_EQ(*text, utf8);
}

// The owner (300 x 200 at (100, 100)) with buttons "raise" and "minimize"; its owned window
// (200 x 150 at (300, 200)) overlaps its bottom-right quarter.
const std::string kOwnerSkin =
    Skin("",
         "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
         "<Button name=\"raise\" float=\"true\" pos=\"20,20,100,60\" bkcolor=\"#FFE0A020\"/>\n"
         "<Button name=\"minimize\" float=\"true\" pos=\"120,20,200,60\" bkcolor=\"#FFE0A020\"/>\n"
         "</VerticalLayout>\n");
const std::string kOwnedSkin = Skin("", "<VerticalLayout name=\"root\" bkcolor=\"#FF40A040\"/>\n", 200, 150);

TEST_F(XvfbTest, AnOwnedWindowStaysAboveItsOwnerAndFollowsItsMinimising) {
  // Has to be in the skin folder before the program starts, because its main creates the owned
  // window without waiting for a command.
  WriteSkin("owned.xml", kOwnedSkin);
  ASSERT_NO_FATAL_FAILURE(StartWindow(kOwnerSkin, {"owner"}));
  // The owner covers (100, 100)-(400, 300) and the owned window (300, 200)-(500, 350), so (150,
  // 250) is in the first alone, (350, 250) in both and (450, 320) in the second alone.
  const Spot ownerAlone{"the owner where nothing covers it", 150, 250, kBackground};
  const Spot overlap{"where the two overlap", 350, 250, kBand};
  const Spot ownedAlone{"the owned window beside the owner", 450, 320, kBand};
  std::optional<gtk_testing::XwdImage> image = ScreenShowing({ownerAlone, overlap, ownedAlone});
  ASSERT_TRUE(image.has_value());
  ExpectShows(*image, {ownerAlone, overlap, ownedAlone});

  // The raise button's new colour is painted after the restacking reached the X server.
  const Spot raised{"the raise button once the owner was raised", 125, 125, kRaised};
  ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", "160", "140", "click", "1"}));
  ASSERT_TRUE(PollUntil([&] { return FileHasLine(report_, "click raise"); }));
  image = ScreenShowing({raised});
  ASSERT_TRUE(image.has_value());
  // The overlap must still have the owned window's colour: raising the owner may not put it over
  // the window it owns.
  ExpectShows(*image, {raised, ownerAlone, overlap, ownedAlone});

  ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", "260", "140", "click", "1"}));
  ASSERT_TRUE(PollUntil([&] { return FileHasLine(report_, "click minimize"); }));
  // The result is left unused on purpose of the checks below: the last screenshot stays in image,
  // and they tell which spot still shows the owned window.
  PollUntil(
      [&] {
        image = Screenshot();
        return image && image->At(ownedAlone.x, ownedAlone.y) != kBand && image->At(overlap.x, overlap.y) != kBand;
      },
      kScreenPollRounds);
  ASSERT_TRUE(image.has_value());
  for (const Spot& spot : {overlap, ownedAlone}) {
    SCOPED_TRACE(spot.what);
    EXPECT_NE(image->At(spot.x, spot.y), kBand) << "the owned window is still on the screen";
  }
  // Stricter than the loop above: the spot must show the bare screen, not just some other colour.
  EXPECT_EQ(image->At(ownedAlone.x, ownedAlone.y), kRoot);

  const Spot restored{"the raise button once the owner was restored", 125, 125, kRestored};
  // The temporary stream closes the file at the end of the statement. The program looks for it
  // every 50 milliseconds and acts on its removal, so the text in it does not matter and one file
  // gives one restore.
  std::ofstream(folder_.File("restore")) << "restore\n";
  ASSERT_TRUE(PollUntil([&] { return FileHasLine(report_, "restored"); }));
  image = ScreenShowing({restored});
  ASSERT_TRUE(image.has_value());
  ExpectShows(*image, {restored, ownerAlone, overlap, ownedAlone});
}

// A label (green) over part of the plain background.
const std::string kWheelSkin = Skin("",
                                    "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
                                    "<Label name=\"pane\" float=\"true\" pos=\"50,50,250,150\" "
                                    "bkcolor=\"#FF40A040\"/>\n</VerticalLayout>\n");

// The pointer is placed in screen pixels but the report is in window pixels: a notch at (170, 160)
// on the screen has to arrive as "wheel 120 70 60".
TEST_F(XvfbTest, WheelNotchesReachTheWindowWithTheirDeltaAndPoint) {
  ASSERT_NO_FATAL_FAILURE(StartWindow(kWheelSkin, {"track"}));
  ASSERT_TRUE(ScreenShowing({{"the label", kLeft + 60, kTop + 60, kBand}}).has_value());
  struct Case {
    const char* what;
    // X delivers wheel notches as clicks of button 4 (away from the user) and button 5 (towards
    // the user).
    const char* button;
    int x, y;  // window pixels
    int delta;
  };
  const Case cases[] = {
      {"a notch away from the user over the label", "4", 70, 60, 120},
      {"a notch towards the user over the label", "5", 200, 130, -120},
      {"a notch away from the user over the background", "4", 280, 180, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(
        Xdotool({"mousemove", std::to_string(kLeft + c.x), std::to_string(kTop + c.y), "click", c.button}));
    // Each case has its own delta and point, so a line left by an earlier case cannot match.
    const std::string line = "wheel " + std::to_string(c.delta) + " " + std::to_string(c.x) + " " + std::to_string(c.y);
    EXPECT_TRUE(PollUntil([&] { return FileHasLine(report_, line); }))
        << "no " << line << "; last: " << LastLineStartingWith(Report(), "wheel ");
  }
}

// An edit over the plain background.
const std::string kEditSkin = Skin("",
                                   "<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\">\n"
                                   "<Edit name=\"account\" float=\"true\" pos=\"50,50,250,80\" "
                                   "bkcolor=\"#FFFFFFFF\"/>\n</VerticalLayout>\n");

// Typed characters reach the focused edit through the window's input-method context, which
// turns key presses into text: Latin letters and Chinese characters alike arrive as ANSI.
TEST_F(XvfbTest, TextTypedThroughTheInputMethodReachesTheFocusedEditAsAnsi) {
  ASSERT_NO_FATAL_FAILURE(StartWindow(kEditSkin, {}));
  // Screen pixels are compared without alpha, so the skin's #FFFFFFFF is 0xFFFFFF here.
  constexpr std::uint32_t kEditWhite = 0xFFFFFF;
  ASSERT_TRUE(ScreenShowing({{"the edit", kLeft + 60, kTop + 60, kEditWhite}}).has_value());
  // Gives the edit the focus before typing; (100, 65) in the window is inside its 50-250 by 50-80
  // rectangle.
  ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string(kLeft + 100), std::to_string(kTop + 65), "click", "1"}));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"type", "--delay", "40", Utf8(u8"ab加速")}));
  // A narrow literal, so its Chinese part is in ANSI bytes, unlike the UTF-8 handed to xdotool
  // above; the report holds the edit's text unconverted and is matched byte for byte.
  const std::string typed = "text account ab加速";
  // The edit reports each change of its text, so shorter lines such as "text account a" can come
  // first; the wait is for the line with the complete text.
  EXPECT_TRUE(PollUntil([&] { return FileHasLine(report_, typed); }))
      << "last: " << LastLineStartingWith(Report(), "text ");
}

}  // namespace
