// A window's life: creation from its skin, windowinit, geometry limits, the caption and
// sizing hit test, owned windows, the modal loop, and what it paints.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/windows.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/ui_driver.h"
#include "tests/support/png_file.h"
#include "tests/test_window.h"
#include "ui/headless.h"
#include "ui/label.h"

namespace {

using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
using ui_window_testing::Utf8;
namespace driver = testing_support;

// Creating the window and running the loop to idle posts no windowinit. The first Show does, and
// the hide and second Show that follow add none, so the count over the whole sequence stays at
// one.
TEST(WindowLifeTest, WindowInitArrivesOnceAfterTheFirstLayoutThatFollowsTheFirstShow) {
  TestWindow window(SkinWith("<Label name=\"title\" height=\"30\"/>"));
  ui::Rect rootAtInit;
  window.onNotify = [&](const ui::Notification& n) {
    // The root's position is read inside the handler, because by the time the test checks it the
    // layout would be done in any case. Had windowinit come before the layout, the 300 by 200
    // rectangle of SkinWith's default size would not be there yet.
    if (n.type == "windowinit") rootAtInit = window.Root()->Position();
  };
  ASSERT_TRUE(window.Create(nullptr, "life", ui::style::kPopup, 0));
  driver::RunUntilIdle();
  EXPECT_TRUE(window.Notes("windowinit").empty()) << "a window never shown is not initialised";

  window.Show();
  driver::RunUntilIdle();
  // The loop runs to idle after each change, so the hide takes effect on its own before the next
  // Show instead of the two cancelling out unseen.
  window.Show(false);
  driver::RunUntilIdle();
  window.Show();
  driver::RunUntilIdle();

  const auto inits = window.Notes("windowinit");
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].sender, "root");
  EXPECT_EQ(rootAtInit, (ui::Rect{0, 0, 300, 200})) << "windowinit comes after the layout";
}

TEST(WindowLifeTest, APreparedWindowIsInitialisedOnceWithoutShowing) {
  TestWindow window(SkinWith("<Label name=\"title\" height=\"30\"/>"));
  ui::Rect rootAtInit;
  // Starts as true, so the later check for false passes only if the handler ran and found the
  // window hidden.
  bool shownAtInit = true;
  window.onNotify = [&](const ui::Notification& n) {
    if (n.type != "windowinit") return;
    rootAtInit = window.Root()->Position();
    shownAtInit = window.IsVisible();
  };
  ASSERT_TRUE(window.Create(nullptr, "prepared", ui::style::kPopup, 0));
  window.PrepareHidden();
  driver::RunUntilIdle();
  ASSERT_EQ(window.Notes("windowinit").size(), 1u);
  EXPECT_EQ(rootAtInit, (ui::Rect{0, 0, 300, 200})) << "windowinit comes after the layout";
  EXPECT_FALSE(shownAtInit);
  EXPECT_FALSE(window.IsVisible());
  // IsVisible alone would miss a window that was shown and hidden again in between; the recorded
  // messages would still hold its kShowWindow.
  EXPECT_TRUE(window.MessagesOf(ui::msg::kShowWindow).empty()) << "the window never showed";

  window.Show();
  driver::RunUntilIdle();
  // Preparing a window that is already up must neither hide it nor post a second windowinit.
  window.PrepareHidden();
  driver::RunUntilIdle();
  EXPECT_TRUE(window.IsVisible()) << "a shown window stays shown";
  EXPECT_EQ(window.Notes("windowinit").size(), 1u) << "initialised once";
}

TEST(WindowLifeTest, SizeComesFromTheSkinUnlessGivenAndStaysWithinItsLimits) {
  struct Case {
    const char* what;
    // An empty rectangle leaves the size to the skin. Otherwise it gives left, top, right and
    // bottom: {10, 20, 260, 190} makes a window of 260 - 10 = 250 by 190 - 20 = 170.
    ui::Rect createRect;
    std::optional<ui::Size> resize;
    ui::Size expected;
  };
  // With limits of 220,160 and 500,400, a resize to 100x100 is raised to 220x160 and one to
  // 900x900 is cut to 500x400, while 321x222 lies between them and passes unchanged.
  const Case cases[] = {
      {"skin size", {}, std::nullopt, {300, 200}},
      {"given rectangle", {10, 20, 260, 190}, std::nullopt, {250, 170}},
      {"below mininfo", {}, ui::Size{100, 100}, {220, 160}},
      {"above maxinfo", {}, ui::Size{900, 900}, {500, 400}},
      {"within limits", {}, ui::Size{321, 222}, {321, 222}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWindow window(SkinWith("", "size=\"300,200\" mininfo=\"220,160\" maxinfo=\"500,400\""));
    ASSERT_TRUE(window.Create(nullptr, "sized", ui::style::kPopup, 0, c.createRect));
    if (c.resize) window.Resize(*c.resize);
    driver::RunUntilIdle();
    const ui::Rect rect = window.WindowRect();
    EXPECT_EQ((ui::Size{rect.width(), rect.height()}), c.expected);
    // The position is checked only where the case gave one; for the others the test leaves open
    // where the window lands.
    if (!c.createRect.empty()) {
      EXPECT_EQ((ui::Point{rect.left, rect.top}), (ui::Point{10, 20}));
    }
  }
}

TEST(WindowLifeTest, AWindowWhoseSkinCannotBeBuiltIsNotCreated) {
  // The text goes to the skin file as it stands, without SkinWith, whose closing tags would wrap
  // the broken element in a complete frame.
  TestWindow window("<Window size=\"10,10\"><Unclosed");
  EXPECT_FALSE(window.Create(nullptr, "broken skin", ui::style::kPopup, 0));
  // The TestWindow object is still alive here, so finding nothing shows that a failed Create
  // leaves no entry behind, not that a destructor removed it.
  EXPECT_EQ(driver::FindWindow("broken skin"), nullptr);
  EXPECT_EQ(window.Root(), nullptr);
}

TEST(WindowLifeTest, LiveWindowsAreFoundByTitleOrClassUntilDestroyed) {
  TestWindow window(SkinWith(""));
  // Set before Create, so that WindowClassName already answers this name while the window is being
  // made.
  window.className = "FoundByClass";
  ASSERT_TRUE(window.Create(nullptr, "加速器", ui::style::kPopup, 0));
  EXPECT_EQ(driver::FindWindow("加速器"), &window);
  EXPECT_EQ(driver::FindWindow("FoundByClass"), &window);
  EXPECT_EQ(driver::FindWindow("加速"), nullptr) << "titles match exactly";
  window.Close();
  // The lookup and the final message are checked only after the loop has run, which gives the
  // close the chance to complete. A count of exactly one also rules out a second OnFinalMessage.
  driver::RunUntilIdle();
  EXPECT_EQ(driver::FindWindow("FoundByClass"), nullptr);
  EXPECT_EQ(window.finalMessages, 1);
}

// A second start of the program looks for the first one's window from its own process: the
// window's record follows its title and goes with it.
TEST(WindowLifeTest, OtherProcessesFindTheWindowByItsTitleWhileItLives) {
  // Folder and variable are declared before the window and so are destroyed after it: whatever the
  // window does to its record while it goes away still happens against this folder.
  testing_support::TempDir runtime;
  testing_support::ScopedEnvironment records("KESTRO_RUNTIME_DIR", runtime.path().string());
  // Answers 0 when no record matches, which cannot be mistaken for the pid of this process. The
  // test plays both parts, owner and searcher, so a hit has to carry its own getpid().
  auto ownerPid = [](std::string_view title) -> long {
    const std::optional<platform::windows::WindowOwner> found = platform::windows::FindWindowByTitle(title);
    return found ? found->pid : 0;
  };
  TestWindow window(SkinWith(""));
  ASSERT_TRUE(window.Create(nullptr, "加速器 登录", ui::style::kPopup, 0));
  EXPECT_EQ(ownerPid("加速器 登录"), ::getpid());

  // No loop run stands between SetTitle and the lookups, so the record has to be changed by the
  // time SetTitle returns.
  window.SetTitle("加速器");
  EXPECT_EQ(ownerPid("加速器 登录"), 0) << "the old title is no longer recorded";
  EXPECT_EQ(ownerPid("加速器"), ::getpid());

  window.Close();
  driver::RunUntilIdle();
  EXPECT_EQ(ownerPid("加速器"), 0);
}

class HitTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Create(nullptr, "hit", ui::style::kPopup, 0));
    window_.Show();
    driver::RunUntilIdle();
  }
  // Asks the window the way the platform would, with the point packed into lParam, and gets the
  // hit code back as the message's result.
  int HitAt(ui::Point p) { return static_cast<int>(window_.SendMessage(ui::msg::kNcHitTest, 0, ui::PackPoint(p))); }

  // The 40 pixel row holds the label from x 0 to 200, the button from 200 to 240 and the text in
  // the rest up to 300. It fills the caption strip, so the strip contains both plain and
  // interactive controls. The body label takes the area below, and the sizing border is 4 pixels
  // wide on each side.
  TestWindow window_{SkinWith("<HorizontalLayout height=\"40\">"
                              "<Label name=\"heading\" width=\"200\"/><Button name=\"close\" width=\"40\"/>"
                              "<Text name=\"link\"/></HorizontalLayout><Label name=\"body\"/>",
                              "size=\"300,200\" caption=\"0,0,0,40\" sizebox=\"4,4,4,4\"")};
};

TEST_F(HitTestTest, CaptionOverPlainControlsSizingAtTheEdgesClientElsewhere) {
  struct Case {
    ui::Point point;
    int expected;
  };
  // Points at 220 and 260 lie in the caption strip but on the button and the text, so they answer
  // client. On the border, 1 is below 4 and 298 is past 300 - 4 = 296, and a point within both
  // ranges is a corner. {100, 1} lies in the strip as well, which shows that sizing goes before
  // caption.
  const Case cases[] = {
      {{100, 20}, ui::hit::kCaption},  {{220, 20}, ui::hit::kClient},     {{260, 20}, ui::hit::kClient},
      {{100, 100}, ui::hit::kClient},  {{1, 100}, ui::hit::kLeft},        {{298, 100}, ui::hit::kRight},
      {{100, 1}, ui::hit::kTop},       {{100, 198}, ui::hit::kBottom},    {{1, 1}, ui::hit::kTopLeft},
      {{298, 1}, ui::hit::kTopRight},  {{1, 198}, ui::hit::kBottomLeft},  {{298, 198}, ui::hit::kBottomRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(HitAt(c.point), c.expected);
  }
}

TEST_F(HitTestTest, AMaximisedWindowHasNoSizingEdges) {
  window_.ShowWindow(ui::show::kShowMaximized);
  driver::RunUntilIdle();
  EXPECT_EQ(window_.WindowRect(), ui::CurrentBackend().WorkArea());
  // The same point answers kLeft while the window has its normal size, so kClient here comes from
  // the maximised state alone.
  EXPECT_EQ(HitAt({1, 100}), ui::hit::kClient);
}

TEST(SizeBoxTest, DraggingAnEdgeResizesWithinTheLimitsAndTheOppositeEdgesStay) {
  struct Case {
    const char* what;
    ui::Point from;
    ui::Point by;
    ui::Rect expected;  // the window starts at {0, 0, 300, 200}
  };
  // The limit stops the dragged edge and leaves the opposite one where it was. Moving the top by
  // 150 would leave 50 rows, so it stops at 200 - 160 = 40; the top left corner also stops at 300
  // - 220 = 80 across. The right edge would reach 700 and stops at 500.
  const Case cases[] = {
      {"bottom right grows", {298, 198}, {50, 30}, {0, 0, 350, 230}},
      {"left edge grows leftwards", {1, 100}, {-40, 0}, {-40, 0, 300, 200}},
      {"top edge shrinks to the minimum", {100, 1}, {0, 150}, {0, 40, 300, 200}},
      {"top left shrinks to the minimum", {1, 1}, {200, 200}, {80, 40, 300, 200}},
      {"right edge stops at the maximum", {298, 100}, {400, 0}, {0, 0, 500, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWindow window(SkinWith("<Label name=\"body\"/>", "size=\"300,200\" sizebox=\"4,4,4,4\" "
                                                        "mininfo=\"220,160\" maxinfo=\"500,400\""));
    // The explicit rectangle puts the window at the origin, so the expected rectangles can be
    // written as absolute values.
    ASSERT_TRUE(window.Create(nullptr, "sizing", ui::style::kPopup, 0, {0, 0, 300, 200}));
    window.Show();
    driver::RunUntilIdle();
    ASSERT_TRUE(driver::Drag(window, c.from, {c.from.x + c.by.x, c.from.y + c.by.y}));
    EXPECT_EQ(window.WindowRect(), c.expected);
    EXPECT_EQ(window.Root()->Position(), (ui::Rect{0, 0, c.expected.width(), c.expected.height()}))
        << "the tree is laid out for the new size";
    // A press and release on the border belongs to the sizing and must not reach the tree as a
    // click.
    EXPECT_TRUE(window.Notes("click").empty());
  }
}

TEST_F(HitTestTest, DraggingTheCaptionMovesTheWindowAndAButtonDoesNot) {
  const ui::Rect before = window_.WindowRect();
  // The press at {100, 20} lands on the heading label, which counts as caption, and the window
  // follows the pointer's own distance: 130 - 100 = 30 across and 45 - 20 = 25 down.
  ASSERT_TRUE(driver::Drag(window_, {100, 20}, {130, 45}));
  EXPECT_EQ(window_.WindowRect(), before.Offset(30, 25));

  const ui::Rect moved = window_.WindowRect();
  // The distance is the same as before, but the press starts on the close button, so the window
  // has to stay where the first drag left it.
  ASSERT_TRUE(driver::Drag(window_, {220, 20}, {250, 45}));
  EXPECT_EQ(window_.WindowRect(), moved);
}

TEST(OwnedWindowTest, HidesWithItsMinimisedOwnerAndComesBackAbove) {
  TestWindow owner(SkinWith(""));
  TestWindow owned(SkinWith(""));
  // Never shown, so it can tell a restore that brings back what the minimising hid from one that
  // simply shows each owned window.
  TestWindow hiddenOwned(SkinWith(""));
  ASSERT_TRUE(owner.Create(nullptr, "owner", ui::style::kPopup, 0));
  ASSERT_TRUE(owned.Create(&owner, "owned", ui::style::kPopup, 0));
  ASSERT_TRUE(hiddenOwned.Create(&owner, "hidden owned", ui::style::kPopup, 0));
  owned.Show();
  owner.Show();  // raising the owner keeps its owned window above it
  driver::RunUntilIdle();
  // ZOrder lists windows from bottom to top, so a later position means higher. Both windows must
  // be in the list; a missing one counts as not above. The two iterators may be compared because
  // they come from the same local copy.
  auto above = [](const ui::Window& upper, const ui::Window& lower) {
    const std::vector<ui::NativeWindow*> order = ui::HeadlessBackend::Get()->ZOrder();
    const auto u = std::find(order.begin(), order.end(), upper.Native());
    const auto l = std::find(order.begin(), order.end(), lower.Native());
    return u != order.end() && l != order.end() && u > l;
  };
  EXPECT_TRUE(above(owned, owner));

  owner.ShowWindow(ui::show::kMinimize);
  driver::RunUntilIdle();
  EXPECT_TRUE(owner.IsMinimized());
  EXPECT_FALSE(owned.IsVisible());

  owner.ShowWindow(ui::show::kRestore);
  driver::RunUntilIdle();
  EXPECT_FALSE(owner.IsMinimized());
  EXPECT_TRUE(owned.IsVisible());
  EXPECT_FALSE(hiddenOwned.IsVisible()) << "only what the minimising hid comes back";
  EXPECT_TRUE(above(owned, owner));
}

TEST(ModalLoopTest, EndsWhenTheWindowClosesAndAnswersTheCloseCode) {
  TestWindow dialog(SkinWith(""));
  ASSERT_TRUE(dialog.Create(nullptr, "modal", ui::style::kPopup, 0));
  // The pause makes it likely that the close arrives from the other thread while ShowModal is
  // already in its loop. Nothing calls Show here, as ShowModal puts the window up itself.
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    dialog.Close(7);
  });
  EXPECT_EQ(dialog.ShowModal(), 7);
  closer.join();
  EXPECT_FALSE(dialog.IsVisible());
  driver::RunUntilIdle();
  EXPECT_EQ(dialog.finalMessages, 1);
}

TEST(ModalLoopTest, TheOwnerTakesNoInputUntilItsModalWindowCloses) {
  TestWindow owner(SkinWith("<Button name=\"start\" height=\"40\"/><Edit name=\"account\" height=\"30\"/>"));
  TestWindow dialog(SkinWith("", "size=\"100,80\""));
  ASSERT_TRUE(owner.Create(nullptr, "owner", ui::style::kPopup, 0));
  owner.Show();
  driver::RunUntilIdle();
  ui::Control* account = owner.Find<ui::Control>("account");
  ASSERT_NE(account, nullptr);
  // Clicking the edit first gives it the keyboard focus. Without that, the typed text would have
  // no target in the owner and its absence would prove nothing.
  ASSERT_TRUE(driver::Click(*account));
  ASSERT_TRUE(dialog.Create(&owner, "dialog", ui::style::kPopup, 0, {500, 500, 600, 580}));

  // The user clicks the owner's button and types while the dialog is up; then it closes.
  ui::NativeWindow& ownerNative = *owner.Native();
  // The input has to come from another thread, because this one stays inside ShowModal until the
  // dialog closes. The close comes last, so the clicks and keys are sent while the dialog still
  // blocks its owner.
  std::thread user([&] {
    ui::HeadlessBackend& backend = *ui::HeadlessBackend::Get();
    backend.PointerDown(ownerNative, {20, 20});
    backend.PointerUp(ownerNative, {20, 20});
    backend.TypeText(ownerNative, "abc");
    dialog.Close(1);
  });
  EXPECT_EQ(dialog.ShowModal(), 1);
  user.join();
  // Runs whatever is still queued, so that input which was merely delayed would show up in the two
  // checks below.
  driver::RunUntilIdle();
  EXPECT_TRUE(owner.Notes("click").empty());
  EXPECT_EQ(driver::Property(*account, "text"), "");

  ui::Control* start = owner.Find<ui::Control>("start");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(driver::Click(*start));
  EXPECT_EQ(owner.Notes("click").size(), 1u) << "input comes back once the modal window is gone";
}

TEST(ModalLoopTest, AQuitEndsTheModalLoopAndStaysForTheLoopAroundIt) {
  TestWindow dialog(SkinWith(""));
  ASSERT_TRUE(dialog.Create(nullptr, "modal quit", ui::style::kPopup, 0));
  std::shared_ptr<ui::MessageLoop> loop = ui::MessageLoop::ForCurrentThread();
  // This thread does not wait, so the quit may come before or after ShowModal enters its loop; the
  // expected result is the same in both cases.
  std::thread quitter([loop] { loop->Quit(3); });
  // The -1 tells a quit apart from a close code. The dialog was not closed, so it is still
  // visible, and the code 3 stays pending until the Run below returns it.
  EXPECT_EQ(dialog.ShowModal(), -1);
  quitter.join();
  EXPECT_TRUE(dialog.IsVisible());
  EXPECT_EQ(loop->Run(), 3);
}

// Counts the dark pixels of a PNG file inside and outside `label`.
struct Ink {
  int inside = 0;
  int outside = 0;
};
Ink InkOf(const std::string& png, const ui::Rect& label) {
  Ink ink;
  std::unique_ptr<ui::Canvas> canvas = ui_testing::ReadPng(png);
  // An unreadable file gives zero counts, which the caller's demand for more than 50 dark pixels
  // inside the label turns into a failure.
  if (!canvas) return ink;
  for (int y = 0; y < canvas->size().cy; ++y) {
    for (int x = 0; x < canvas->size().cx; ++x) {
      const ui::Color pixel = canvas->PixelAt({x, y});
      const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      // Dark means that the three channels add up to less than 384, an average below 128. A grey
      // of 127 adds up to 381 and counts; a grey of 128 reaches 384 and does not. Alpha is
      // ignored.
      if (r + g + b >= 3 * 128) continue;
      (label.Contains({x, y}) ? ink.inside : ink.outside)++;
    }
  }
  return ink;
}

TEST(WindowPaintTest, ARenderedWindowShowsCjkTextWhereItsLabelIs) {
  // The label floats at fixed coordinates, the same rectangle that is later handed to InkOf. Its
  // text is black on the white root, and nothing else in the skin draws.
  TestWindow window(SkinWith(Utf8(u8"<Label name=\"greeting\" float=\"true\" pos=\"40,60,240,100\" "
                                  u8"text=\"登录加速器\" textcolor=\"#FF000000\"/>")));
  ASSERT_TRUE(window.Create(nullptr, "paint", ui::style::kPopup, 0));
  window.Show();
  driver::RunUntilIdle();
  ASSERT_EQ(window.Find<ui::Label>("greeting")->Text(), "登录加速器");

  testing_support::TempDir out;
  const std::string png = out.File("window.png");
  ASSERT_TRUE(driver::RenderPng(window, png));
  const Ink ink = InkOf(png, {40, 60, 240, 100});
  EXPECT_GT(ink.inside, 50) << "the glyphs leave ink";
  EXPECT_EQ(ink.outside, 0) << "and nothing else does";
}

TEST(WindowPaintTest, AHiddenWindowIsNotPaintedAndAShownOneRepaintsChanges) {
  TestWindow window(SkinWith("<Label name=\"swatch\" float=\"true\" pos=\"10,10,50,50\" bkcolor=\"#FF0000FF\"/>"));
  ASSERT_TRUE(window.Create(nullptr, "repaint", ui::style::kPopup, 0));
  driver::RunUntilIdle();
  EXPECT_EQ(driver::PixelAt(window, {20, 20}), 0u) << "never shown, never painted";

  window.Show();
  driver::RunUntilIdle();
  EXPECT_EQ(driver::PixelAt(window, {20, 20}), 0xFF0000FFu);
  window.Find<ui::Label>("swatch")->SetBkColor(0xFF00FF00);
  // The loop is not run after the colour change, so reading the pixel must itself bring the
  // picture up to date.
  EXPECT_EQ(driver::PixelAt(window, {20, 20}), 0xFF00FF00u);
  // This point lies outside the label's square from 10 to 50 and shows the root's white
  // background.
  EXPECT_EQ(driver::PixelAt(window, {100, 100}), 0xFFFFFFFFu);
}

}  // namespace
