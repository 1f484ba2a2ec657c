// Window geometry from any thread: SetBounds in one step, Raise, what WindowRect answers
// while a worker's request is still queued, and the pointer and screen the backend reports.
#include <thread>

#include <gtest/gtest.h>

#include "testing/ui_driver.h"
#include "tests/test_window.h"
#include "ui/headless.h"

namespace {

using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
namespace driver = testing_support;

// The drawer slides: a worker moves and sizes it every step and reads its place back.
TEST(WindowGeometryTest, AWorkersStepsReadBackAtOnceAndReachTheWindowAsOneMoveAndSizeEach) {
  // The 40 x 40 from mininfo is what the last step's 10 x 10 request is held to. The skin's 382 x
  // 480 equals the rectangle given below, 482 - 100 by 520 - 40.
  TestWindow window(SkinWith("", "size=\"382,480\" mininfo=\"40,40\""));
  ASSERT_TRUE(window.Create(nullptr, "drawer", ui::style::kPopup, 0, {100, 40, 482, 520}));
  window.Show();
  driver::RunUntilIdle();
  // Creating and showing send messages too, so the record is emptied for the counts below to cover
  // just the worker's steps.
  window.messages.clear();

  std::vector<ui::Rect> readBack;
  std::thread worker([&] {
    for (int step = 1; step <= 3; ++step) {
      // Left and right move together, so the width stays 360: step 1 gives {120, 40, 480, 520},
      // step 2 {140, 40, 500, 520}. The width goes from 382 to 360 at step 1, and the later steps
      // are pure moves.
      window.SetBounds({100 + 20 * step, 40, 100 + 20 * step + 360, 520});
      readBack.push_back(window.WindowRect());
    }
    window.SetBounds({0, 0, 10, 10});  // below the skin's minimum
    readBack.push_back(window.WindowRect());
  });
  // The UI thread blocks here and runs no messages, so the worker's answers cannot have come from
  // requests already carried out. The join also makes readBack, which has no lock, readable on
  // this thread.
  worker.join();
  EXPECT_EQ(readBack, (std::vector<ui::Rect>{
                          {120, 40, 480, 520}, {140, 40, 500, 520}, {160, 40, 520, 520}, {0, 0, 40, 40}}));
  driver::RunUntilIdle();
  EXPECT_EQ(window.Native()->Bounds(), (ui::Rect{0, 0, 40, 40}));
  EXPECT_EQ(window.WindowRect(), (ui::Rect{0, 0, 40, 40}));
  // The left edge differs at each request, 120, 140, 160 and 0, which makes four moves.
  EXPECT_EQ(window.MessagesOf(ui::msg::kMove).size(), 4u);
  EXPECT_EQ(window.MessagesOf(ui::msg::kSize).size(), 2u) << "the size changed at the first and the last step";
  EXPECT_EQ(ui::UnpackPoint(window.MessagesOf(ui::msg::kSize).back().lParam), (ui::Point{40, 40}));

  // The same bounds again: nothing to tell.
  window.SetBounds({0, 0, 40, 40});
  driver::RunUntilIdle();
  EXPECT_EQ(window.MessagesOf(ui::msg::kMove).size(), 4u);
}

TEST(WindowGeometryTest, MoveAndResizeFromAWorkerCombineWithoutWaitingForTheUiThread) {
  TestWindow window(SkinWith(""));
  ASSERT_TRUE(window.Create(nullptr, "combined", ui::style::kPopup, 0, {0, 0, 300, 200}));
  std::thread worker([&] {
    // Each call has to build on the one before. Resize keeps the corner and gives {0, 0, 250,
    // 150}; Move then keeps that size and gives {30, 40, 280, 190}. Had Move started from the
    // native window's 300 x 200, the right edge would be 330.
    window.Resize({250, 150});
    window.Move({30, 40});
  });
  worker.join();
  // Asked before the loop runs, so the answer has to include both queued requests; the native
  // bounds are compared after it.
  EXPECT_EQ(window.WindowRect(), (ui::Rect{30, 40, 280, 190}));
  driver::RunUntilIdle();
  EXPECT_EQ(window.Native()->Bounds(), (ui::Rect{30, 40, 280, 190}));
}

TEST(WindowGeometryTest, RaiseBringsAWindowAboveTheOthersOfItsBand) {
  TestWindow panel(SkinWith(""));
  TestWindow drawer(SkinWith(""));
  ASSERT_TRUE(drawer.Create(nullptr, "drawer", ui::style::kPopup, 0));
  ASSERT_TRUE(panel.Create(nullptr, "panel", ui::style::kPopup, 0));
  // The panel is shown last and so starts on top, which gives the raise something to change.
  // ZOrder lists the windows from bottom to top.
  drawer.Show();
  panel.Show();
  driver::RunUntilIdle();
  auto* backend = ui::HeadlessBackend::Get();
  ASSERT_EQ(backend->ZOrder().back(), panel.Native());
  std::thread([&] { drawer.Raise(); }).join();
  driver::RunUntilIdle();
  EXPECT_EQ(backend->ZOrder().back(), drawer.Native());
}

TEST(WindowGeometryTest, TheBackendKnowsThePointersPlaceAndTheScreen) {
  TestWindow window(SkinWith("<Button name=\"b\" height=\"40\"/>"));
  ASSERT_TRUE(window.Create(nullptr, "pointer", ui::style::kPopup, 0, {200, 100, 500, 300}));
  window.Show();
  driver::RunUntilIdle();
  ui::Backend& backend = ui::CurrentBackend();
  ASSERT_TRUE(driver::Hover(*window.Find<ui::Control>("b")));
  const ui::Rect b = window.Find<ui::Control>("b")->Position();
  // Position counts from the window's corner and CursorPosition from the screen's, so the window's
  // origin of 200, 100 is added to the middle of the button, where Hover leaves the pointer.
  EXPECT_EQ(backend.CursorPosition(), (ui::Point{200 + (b.left + b.right) / 2, 100 + (b.top + b.bottom) / 2}));
  ui::HeadlessBackend::Get()->SetCursorPosition({1900, 1060});
  EXPECT_EQ(backend.CursorPosition(), (ui::Point{1900, 1060}));
  EXPECT_EQ(backend.ScreenRect(), (ui::Rect{0, 0, 1920, 1080}));
}

}  // namespace
