// Scrolling long content through the scroll bar (a 20 KB log in a Text that measures its
// height, a list of a hundred rows), and animations that advance on the loop's timers.
#include <thread>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "testing/ui_driver.h"
#include "tests/test_window.h"
#include "ui/animation.h"
#include "ui/container.h"
#include "ui/list.h"
#include "ui/message_loop.h"
#include "ui/render.h"
#include "ui/text.h"

namespace {

using ui_window_testing::RunLoopFor;
using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
using ui_window_testing::Utf8;
namespace driver = testing_support;

// A control without the property gives -1, which no real scroll offset equals.
int ScrollY(const ui::Control& control) { return std::stoi(driver::Property(control, "scrolly").value_or("-1")); }

// The repair page's log: about 20 KB of lines in a Text inside a scrolling layout.
std::string LogText() {
  std::string log;
  // The size counts bytes, not characters; the seconds wrap at 60 while the line number runs on,
  // so the lines stay distinct.
  for (int line = 0; log.size() < 20 * 1024; ++line) {
    log += "2026-12-15 10:00:" + std::to_string(line % 60) + " 加速线路 " + std::to_string(line) + " 已连接{n}";
  }
  return log;
}

// Keeps the window alive for the whole test; the reference from Open holds until the next Open or
// the test's end.
class ScrollTest : public ::testing::Test {
 protected:
  TestWindow& Open(const std::string& body) {
    window_ = std::make_unique<TestWindow>(SkinWith(body, "size=\"382,480\""));
    // The bounds measure 382 by 480 like the skin's size, so the coordinates in the tests can be
    // worked out from that size.
    EXPECT_TRUE(window_->Create(nullptr, "scroll", ui::style::kPopup, 0, {100, 100, 482, 580}));
    window_->Show();
    driver::RunUntilIdle();
    return *window_;
  }
  std::unique_ptr<TestWindow> window_;
};

TEST_F(ScrollTest, ALongLogScrollsByWheelThumbAndTrackWithinItsHeight) {
  TestWindow& window = Open(
      "<VerticalLayout name=\"page\" vscrollbar=\"true\" inset=\"4,4,4,4\" "
      "vscrollbarstyle=\"width='10' thumbcolor='#FF3A7BD5' bkcolor='#FFE8E8E8'\">"
      "<Text name=\"log\" autocalcheight=\"true\" showhtml=\"true\" textcolor=\"#FF333333\"/></VerticalLayout>");
  auto* page = window.Find<ui::Container>("page");
  auto* log = window.Find<ui::Text>("log");
  log->SetText(LogText());
  driver::RunUntilIdle();
  const ui::Rect logPlace = log->Position();
  EXPECT_GT(logPlace.height(), 10 * 480) << "the text asks for the height its lines take";
  // The inset of 4 leaves 4,4,378,476 of the window, and the 10 pixel bar takes its right edge.
  // The view is therefore 472 high, the number used in the checks below.
  EXPECT_EQ(driver::Property(*page, "scrollbar"), "368,4,378,476");
  EXPECT_EQ(logPlace.right, 368) << "the text is laid out beside the bar";

  ASSERT_TRUE(driver::Scroll(*page, -2));
  EXPECT_EQ(ScrollY(*page), 60) << "two notches, 30 pixels each";
  ASSERT_TRUE(driver::DragScrollThumb(*page, 100));
  const int dragged = ScrollY(*page);
  // A thumb pixel stands for the content height divided by the view's 472. For a text 9440 high,
  // 100 pixels move it by 2000, so the offset must pass 60 + 2000 - 50 = 2010; the 50 allows for
  // rounding.
  EXPECT_GT(dragged, 60 + 100 * logPlace.height() / 472 - 50) << "the thumb moves the content in proportion";
  // x 373 is the middle of the bar, and y 470 lies just above its lower end at 476.
  ASSERT_TRUE(driver::ClickAt(window, {373, 470}));
  // A page is the view less 10 pixels, 462, so a little of the previous page stays in sight.
  EXPECT_EQ(ScrollY(*page), dragged + 472 - 10) << "a press below the thumb pages down";
  ASSERT_TRUE(driver::DragScrollThumb(*page, 10000));
  EXPECT_EQ(ScrollY(*page), logPlace.height() - 472) << "no further than the end";
  // At the end of the scroll the text's bottom meets the view's bottom, 480 less the inset of 4.
  EXPECT_EQ(log->Position().bottom, 476);
  ASSERT_TRUE(driver::RenderPng(window, ::testing::TempDir() + "log_scrolled.png"));

  // A short text needs no bar.
  log->SetText("已连接");
  driver::RunUntilIdle();
  EXPECT_EQ(driver::Property(*page, "scrollbar"), "0,0,0,0");
  // The offset must return to 0 as well, or the short text would stay scrolled out of view.
  EXPECT_EQ(ScrollY(*page), 0);
}

TEST_F(ScrollTest, AHundredRowListShowsABarBesideItsRowsAndScrollsToAnyRow) {
  std::string rows;
  for (int i = 0; i < 100; ++i) rows += "<ListLabelElement text=\"node " + std::to_string(i) + "\" height=\"24\"/>";
  TestWindow& window = Open("<List name=\"nodes\" vscrollbar=\"true\" itemselectedbkcolor=\"#FFDDE8F8\">"
                            "<ListHeader height=\"24\"><ListHeaderItem text=\"node\" width=\"200\"/></ListHeader>" +
                            rows + "</List>");
  auto* list = window.Find<ui::List>("nodes");
  // This list sets no bar style, and its bar is 8 wide (374 to 382). It starts at 24, the header's
  // height.
  EXPECT_EQ(driver::Property(*list, "scrollbar"), "374,24,382,480") << "beside the rows, under the header";
  EXPECT_EQ(list->GetItemAt(0)->Position().right, 374);
  ASSERT_TRUE(driver::DragScrollThumb(*list, 200));
  EXPECT_GT(ScrollY(*list), 0);
  // The thumb drag left the list at some other offset, so picking the last row also has to bring
  // it into view.
  ASSERT_TRUE(driver::SelectListItem(*list, 99));
  EXPECT_EQ(list->CurSel(), 99);
  // The rows take 2400 pixels and the view under the header 456, so the last row shows at the
  // largest offset, 1944.
  EXPECT_EQ(ScrollY(*list), 100 * 24 - (480 - 24));
}

// The node lists' refresh animation: eight frames of a strip, 20 ms apart.
TEST(AnimationTest, FramesAdvanceOnTheLoopsTimersWhileShownAndStopWhenHidden) {
  TestWindow window(SkinWith(Utf8(u8"<Animation name=\"动画1\" width=\"32\" height=\"32\" "
                                  u8"animimage=\"file='loading.png';\" framecount=\"8\" interval=\"20\"/>")));
  {
    ui::Canvas strip({256, 32});
    auto painter = strip.BeginFrame();
    // Each frame gets its own blue, so a pixel tells which one is painted: frame 3 is 0x5D, and
    // frame 7 is 0xD9, still within one byte.
    for (int frame = 0; frame < 8; ++frame) painter->FillRect({frame * 32, 0, frame * 32 + 32, 32}, 0xFF000000 | (frame * 0x1F));
    painter.reset();
    // Written before the window is created, so the image is in the skin folder whenever it is
    // first loaded.
    ASSERT_TRUE(strip.WritePng(window.SkinFolder() + "/loading.png"));
  }
  ASSERT_TRUE(window.Create(nullptr, "anim", ui::style::kPopup, 0));
  window.Show();
  driver::RunUntilIdle();
  auto* animation = window.Find<ui::Animation>("动画1");
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(driver::Property(*animation, "frame"), "0");
  EXPECT_EQ(driver::PixelAt(window, {16, 16}), 0xFF000000u);

  ASSERT_TRUE(RunLoopFor(window, [&] { return animation->CurrentFrame() >= 3; }));
  animation->Stop();
  driver::RunUntilIdle();
  // Read after the stop rather than taken to be 3, since the wait above only asks for at least 3.
  const int stoppedAt = animation->CurrentFrame();
  EXPECT_EQ(driver::PixelAt(window, {16, 16}), 0xFF000000u | static_cast<ui::Color>(stoppedAt * 0x1F))
      << "the painted frame is the current one";
  EXPECT_EQ(driver::Property(*animation, "playing"), "false");

  animation->Play();
  driver::RunUntilIdle();
  animation->SetVisible(false);
  const int hiddenAt = animation->CurrentFrame();
  // The condition never holds, so the loop runs for the full 200 ms, ten intervals of the
  // animation, and the result is of no interest.
  RunLoopFor(window, [] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(animation->CurrentFrame(), hiddenAt) << "a hidden animation stops ticking";

  animation->SetVisible(true);
  driver::RunUntilIdle();
  const int shownAt = animation->CurrentFrame();
  // Any change counts, so a step from the last frame back to 0 passes too.
  EXPECT_TRUE(RunLoopFor(window, [&] { return animation->CurrentFrame() != shownAt; })) << "shown again, it plays on";
}

}  // namespace
