// What a window shows beside itself on the headless screen: nothing at all for a transparent
// frame, a drop shadow where the desktop composites, a tooltip after a hover, a combo's drop
// list in a popup of its own; and the folder picker's answer.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "testing/ui_driver.h"
#include "tests/test_window.h"
#include "ui/combo.h"
#include "ui/headless.h"
#include "ui/message_loop.h"
#include "ui/render.h"
#include "ui/tray_icon.h"

namespace {

using ui_window_testing::RunLoopFor;
using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
using ui_window_testing::Utf8;
namespace driver = testing_support;

// Dereferences the backend, so the headless one has to be running. It is shared by the tests, and
// settings made on it last until they are set back.
ui::HeadlessBackend& Headless() { return *ui::HeadlessBackend::Get(); }

// A square PNG of one colour, `size` pixels, written as `file` in `folder`.
void WriteImage(const std::string& folder, const std::string& file, int size, ui::Color colour) {
  ui::Canvas canvas({size, size});
  canvas.BeginFrame()->FillRect({0, 0, size, size}, colour);
  // The file may name a subfolder, as "TaskSkin/login_bg.png" does, so its parent is created and
  // not just the folder given.
  std::filesystem::create_directories(std::filesystem::path(folder + "/" + file).parent_path());
  // A failed ASSERT leaves this function but not the test that called it, which goes on with the
  // failure recorded.
  ASSERT_TRUE(canvas.WritePng(folder + "/" + file));
}

// The home frame: a 20 x 20 transparent frame that owns the notification-area icon.
TEST(TransparentFrameTest, ShowsNothingTakesNoInputAndStillOwnsItsTrayIcon) {
  // The root has an opaque background on purpose: without bktrans the middle of the frame would
  // show that colour, so an empty pixel proves that the attribute works.
  TestWindow frame(Utf8(u8"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                        u8"<Window size=\"20,20\" bktrans=\"true\" caption=\"0,0,0,220\" trayiconid=\"107\" "
                        u8"traytiptext=\"Kestro联机加速器 3.0.1\">"
                        u8"<VerticalLayout name=\"root\" bkcolor=\"#FF2060C0\"/></Window>"));
  ASSERT_TRUE(frame.Create(nullptr, "home", ui::style::kPopup, 0, {500, 300, 520, 320}));
  frame.Show();
  // Held until the end of the test, because the icon has to be there when it is clicked below.
  std::unique_ptr<ui::WindowTrayIcon> icon = ui::WindowTrayIcon::Create(frame);
  driver::RunUntilIdle();
  EXPECT_TRUE(frame.IsVisible());
  // The frame covers 500 to 520 by 300 to 320, so this is its middle. A value of 0 means that
  // nothing has been drawn on the screen there.
  EXPECT_EQ(driver::ScreenPixelAt({510, 310}), 0u) << "the frame shows nothing where it stands";
  EXPECT_FALSE(Headless().PointerDown(*frame.Native(), {5, 5})) << "the frame takes no pointer input";
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(Headless().TrayIcons().size(), 1u);
  EXPECT_EQ(Headless().TrayIcons()[0].iconId, 107u);
  // The click only queues the message for the frame, so the loop has to run before it can be
  // counted.
  ASSERT_TRUE(Headless().ClickTrayIcon(107, ui::msg::kRButtonUp));
  driver::RunUntilIdle();
  EXPECT_EQ(frame.MessagesOf(ui::msg::kTrayIcon).size(), 1u) << "the icon's messages still reach the frame";
}

// The parameter says whether the desktop composites. One body serves both cases, and the shadow is
// expected exactly where the parameter is true.
class ShadowTest : public ::testing::TestWithParam<bool> {
 protected:
  // The backend outlives the test, so the setting is put back here, where it also happens after a
  // failed ASSERT.
  void TearDown() override { Headless().SetComposited(false); }
};

// The login window: 400 x 260, rounded corners 2,2, shadow image with corners 8.
TEST_P(ShadowTest, AShadowSurroundsTheWindowWhereTheDesktopCompositesAndFollowsIt) {
  const bool composited = GetParam();
  Headless().SetComposited(composited);
  TestWindow window(SkinWith("", Utf8(u8"size=\"400,260\" roundcorner=\"2,2\" "
                                      u8"shadowimage=\"file='TaskSkin\\login_bg.png';\" shadowcorner=\"8,8,8,8\"")));
  // The image is in place before the window is created, so it can be found whenever the skin asks
  // for it. It is black at half opacity. The skin writes the path with a backslash while the file
  // is written with a slash, so the lookup has to accept both.
  WriteImage(window.SkinFolder(), "TaskSkin/login_bg.png", 32, 0x80000000);
  ASSERT_TRUE(window.Create(nullptr, "login", ui::style::kPopup, 0, {300, 200, 700, 460}));
  window.Show();
  driver::RunUntilIdle();
  // The shadow's corners of 8 make a margin of 8 pixels. The point 296 is 4 pixels left of the
  // window's edge at 300, the middle of that margin, and 330 is halfway between 200 and 460.
  const ui::Color margin = driver::ScreenPixelAt({296, 330});
  EXPECT_EQ(margin != 0, composited) << "the shadow's margin left of the window";
  EXPECT_EQ(driver::ScreenPixelAt({350, 300}), 0xFFFFFFFFu) << "the window itself stays on top of its shadow";
  if (composited) {
    ASSERT_TRUE(driver::RenderScreenPng({280, 180, 720, 480}, ::testing::TempDir() + "shadow.png"));
    // The same spot relative to the window is now 600 - 4 = 596, and 600 lies between its new top
    // of 500 and bottom of 760. The old spot is left of the moved window and its margin, so it
    // must be empty.
    window.Move({600, 500});
    driver::RunUntilIdle();
    EXPECT_NE(driver::ScreenPixelAt({596, 600}), 0u) << "the shadow followed the window";
    EXPECT_EQ(driver::ScreenPixelAt({296, 330}), 0u) << "nothing is left where it stood";
    window.Show(false);
    driver::RunUntilIdle();
    EXPECT_EQ(driver::ScreenPixelAt({596, 600}), 0u) << "the shadow hides with its window";
  }
}

// Bool runs the test with false and with true; the lambda gives each run a readable name in place
// of an index.
INSTANTIATE_TEST_SUITE_P(Desktops, ShadowTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Composited" : "WithoutCompositor"; });

// Turns compositing on before each test, since no shadow is shown without it, and off afterwards
// for the tests that share the backend.
class ShadowStackTest : public ::testing::Test {
 protected:
  void SetUp() override { Headless().SetComposited(true); }
  void TearDown() override { Headless().SetComposited(false); }
};

// A window shown without the activation stands over the shadow made after it; raising
// another window and then it again keeps the shadow right below it; the shadow leaves the
// window's own area clear, so a translucent window is not tinted, but fills the corners its
// rounded region cuts off.
TEST_F(ShadowStackTest, TheShadowStandsRightBelowItsWindowAndLeavesItsAreaClear) {
  TestWindow window(SkinWith("", Utf8(u8"size=\"400,260\" roundcorner=\"12,12\" "
                                      u8"shadowimage=\"file='shadow.png';\" shadowcorner=\"8,8,8,8\"")));
  WriteImage(window.SkinFolder(), "shadow.png", 32, 0x80000000);
  ASSERT_TRUE(window.Create(nullptr, "drawer", ui::style::kPopup, 0, {300, 200, 700, 460}));
  TestWindow other(SkinWith(""));
  ASSERT_TRUE(other.Create(nullptr, "other", ui::style::kPopup, 0, {200, 150, 500, 350}));
  // The two windows overlap in 300 to 500 by 200 to 350, which gives spots over both, over the
  // window alone and over the other one plus the shadow's margin. The window comes second and
  // without activation, so its place in the order cannot come from being activated.
  other.Show();
  window.Show(true, false);
  driver::RunUntilIdle();
  // The shadow has no handle of its own here, so it is known by its bounds: Deflate by -8 grows
  // {300, 200, 700, 460} to {292, 192, 708, 468}. ZOrder runs from bottom to top, so the entry
  // before the window is the one right below it. The begin and end checks keep at - 1 valid.
  const auto shadowBelowWindow = [&] {
    const std::vector<ui::NativeWindow*> order = Headless().ZOrder();
    const auto at = std::ranges::find(order, window.Native());
    return at != order.begin() && at != order.end() && (*(at - 1))->Bounds() == window.WindowRect().Deflate({-8, -8, -8, -8});
  };
  EXPECT_TRUE(shadowBelowWindow());
  EXPECT_EQ(driver::ScreenPixelAt({600, 400}), 0xFFFFFFFFu) << "the window, untinted by its shadow";
  // Raising the other window puts it above both; raising this one must then bring the shadow
  // along, or it would be left beneath the other window.
  other.Raise();
  window.Raise();
  driver::RunUntilIdle();
  EXPECT_TRUE(shadowBelowWindow()) << "after raises";
  EXPECT_EQ(driver::ScreenPixelAt({400, 300}), 0xFFFFFFFFu) << "the window over the other one";
  // This point is in the margin left of 300 and over the white other window. Black with alpha 0x80
  // over white leaves 255 - 128 = 127, or 0x7F, in each channel.
  EXPECT_EQ(driver::ScreenPixelAt({296, 300}), 0xFF7F7F7Fu) << "its shadow over the other one";

  // With an opaque background a shadow drawn under the window would be hidden, so the root is made
  // fully transparent to see what lies beneath.
  window.Find<ui::Control>("root")->SetAttribute("bkcolor", "#00000000");
  driver::RunUntilIdle();
  // The other window ends at 500, so nothing but the shadow could show here; were its middle
  // filled, the alpha would be 0x80. The shift keeps the alpha alone.
  EXPECT_EQ(driver::ScreenPixelAt({600, 400}) >> 24, 0u) << "the translucent window shows what lies below it";
  // The window's last pixel, one in from its corner at 700, 460, is cut off by the rounding and
  // shows the shadow's own colour unchanged. The next point is 7 pixels in on both axes and
  // already belongs to the window, so it must be clear.
  EXPECT_EQ(driver::ScreenPixelAt({699, 459}), 0x80000000u) << "the rounded corner shows the shadow";
  EXPECT_EQ(driver::ScreenPixelAt({693, 453}) >> 24, 0u) << "inside the corner's curve, nothing";
  ASSERT_TRUE(driver::RenderScreenPng({180, 130, 720, 480}, ::testing::TempDir() + "shadow_stack.png"));
}

TEST(TooltipTest, AHoverShowsTheTooltipBesideThePointerUntilAPress) {
  TestWindow window(SkinWith(Utf8(u8"<Button name=\"drop\" height=\"30\" width=\"120\" "
                                  u8"tooltip=\"请点击这里选择您准备使用的账号\"/><Button name=\"plain\" height=\"30\"/>"),
                             "size=\"400,260\""));
  ASSERT_TRUE(window.Create(nullptr, "tips", ui::style::kPopup, 0, {100, 100, 500, 360}));
  window.Show();
  driver::RunUntilIdle();
  ASSERT_TRUE(driver::Hover(*window.Find<ui::Control>("plain")));
  // Keeps the loop running for the full 800 milliseconds, because that nothing appears can only be
  // shown by waiting.
  EXPECT_FALSE(RunLoopFor(window, [&] { return !window.ShownToolTip().empty(); }, std::chrono::milliseconds(800))) << "no tooltip without a tooltip text";

  ASSERT_TRUE(driver::Hover(*window.Find<ui::Control>("drop")));
  // Hover returns before the delay is over, so the tooltip must still be empty; the loop then has
  // to run for the timer to bring it.
  EXPECT_TRUE(window.ShownToolTip().empty()) << "not before the hover delay";
  ASSERT_TRUE(RunLoopFor(window, [&] { return !window.ShownToolTip().empty(); }));
  EXPECT_EQ(window.ShownToolTip(), "请点击这里选择您准备使用的账号");
  // The tooltip is a window of its own and the topmost one, so it is the last in the order.
  const ui::NativeWindow* tip = Headless().ZOrder().back();
  EXPECT_NE(tip, window.Native());
  EXPECT_GT(tip->Bounds().top, ui::CurrentBackend().CursorPosition().y) << "below the pointer";
  ASSERT_TRUE(driver::RenderScreenPng({100, 100, 500, 360}, ::testing::TempDir() + "tooltip.png"));
  // The press ends the tooltip at once: the loop is not given any further time here before the
  // text is checked.
  ASSERT_TRUE(driver::Click(*window.Find<ui::Control>("drop")));
  EXPECT_TRUE(window.ShownToolTip().empty());
}

// The login window's account drop-down near its bottom edge: the list opens below the window.
TEST(ComboPopupTest, TheDropListShowsInItsOwnPopupBeyondASmallWindow) {
  std::string items;
  for (const char8_t* name : {u8"alice@kestro.cn", u8"bob@kestro.cn", u8"carol@kestro.cn", u8"dave@kestro.cn",
                              u8"清除历史记录..."}) {
    // Five items of 24 make a list 120 pixels high, far more than the window has left under the
    // combo.
    items += Utf8(u8"<ListLabelElement text=\"") + Utf8(name) + "\" height=\"24\"/>";
  }
  // The first Control takes the free height and pushes the combo down, and the last one keeps 10
  // pixels below it. The list therefore has to leave the window to be seen whole.
  TestWindow window(SkinWith("<Control/><Combo name=\"account\" height=\"30\" dropboxsize=\"0,0\" "
                             "itemselectedbkcolor=\"#FFDDE8F8\" bkcolor=\"#FFE0E0E0\">" + items +
                                 "</Combo><Control height=\"10\"/>",
                             "size=\"400,260\""));
  ASSERT_TRUE(window.Create(nullptr, "login", ui::style::kPopup, 0, {300, 200, 700, 460}));
  window.Show();
  driver::RunUntilIdle();
  auto* combo = window.Find<ui::Combo>("account");
  ASSERT_TRUE(driver::Click(*combo));
  ASSERT_TRUE(combo->IsOpen());
  // The popup is the newest window and on top. The pointer is good as long as the list is open,
  // and it is not used again after the choice is made.
  const ui::NativeWindow* popup = Headless().ZOrder().back();
  ASSERT_NE(popup, window.Native());
  EXPECT_GT(popup->Bounds().bottom, window.WindowRect().bottom) << "the list reaches below the window";
  // The window ends at 460, so this is the point 650, 500: below the window, within its width and
  // well to the right of where the items' text begins.
  const ui::Point belowWindow{650, window.WindowRect().bottom + 40};
  EXPECT_EQ(driver::ScreenPixelAt(belowWindow), 0xFFFFFFFFu) << "the drop list's background below the window";
  ASSERT_TRUE(driver::RenderScreenPng({280, 180, 720, 620}, ::testing::TempDir() + "combo.png"));

  // The last item lies outside the window: a press on it in the popup selects it.
  const ui::Rect last = combo->ItemAt(4)->Position();
  const ui::Rect place = popup->Bounds();
  const ui::Rect bounds = window.WindowRect();
  // The item's position counts from the main window's corner while the backend wants a point in
  // the popup. Adding the window's origin gives screen coordinates, and taking off the popup's
  // origin gives the popup's own. The 10 pixels step inside the item.
  const ui::Point inPopup{last.left + 10 + bounds.left - place.left, last.top + 10 + bounds.top - place.top};
  // The events go straight to the popup and not through the main window, as a real press outside
  // that window would. The cast is needed because the popup was kept as a pointer to const.
  ASSERT_TRUE(Headless().PointerDown(*const_cast<ui::NativeWindow*>(popup), inPopup));
  ASSERT_TRUE(Headless().PointerUp(*const_cast<ui::NativeWindow*>(popup), inPopup));
  driver::RunUntilIdle();
  EXPECT_EQ(combo->CurSel(), 4);
  EXPECT_FALSE(combo->IsOpen());
  EXPECT_EQ(Headless().ZOrder().back(), window.Native()) << "the popup went with the list";
}

TEST(FolderPickerTest, TheWindowGetsThePickersAnswerOrNothingWhenCancelled) {
  TestWindow window(SkinWith(""));
  ASSERT_TRUE(window.Create(nullptr, "KestroInstall", ui::style::kPopup, 0));
  window.Show();
  driver::RunUntilIdle();
  // The headless backend shows no dialog; it hands back the answer set here, and nullopt stands
  // for a cancelled picker.
  Headless().SetFolderPickerAnswer("/opt/游戏");
  EXPECT_EQ(window.BrowseForFolder("请选择安装目录"), std::optional<std::string>("/opt/游戏"));
  Headless().SetFolderPickerAnswer(std::nullopt);
  EXPECT_EQ(window.BrowseForFolder("请选择安装目录"), std::nullopt);
  // At least two, since the backend is shared and may hold titles from earlier calls. The size is
  // checked before back() is used.
  ASSERT_GE(Headless().FolderPickerTitles().size(), 2u);
  EXPECT_EQ(Headless().FolderPickerTitles().back(), "请选择安装目录");
  // Starts with a value, so an empty result proves that the call answered and that the variable
  // was not merely left as it was.
  std::optional<std::string> fromWorker = "untouched";
  // Joined within the same statement, so the worker is done writing before the result is read. The
  // picker's last answer was a cancel as well, so the worker's answer matches that too.
  std::thread([&] { fromWorker = window.BrowseForFolder("x"); }).join();
  EXPECT_EQ(fromWorker, std::nullopt) << "only the UI thread opens the picker";
}

}  // namespace
