// The window's loop: timers, messages from worker threads, quitting, and the thread rule —
// workers change controls while the UI thread lays out and paints.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "testing/ui_driver.h"
#include "tests/test_window.h"
#include "ui/container.h"
#include "ui/label.h"
#include "ui/render.h"

namespace {

using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
namespace driver = testing_support;

// Notes the id of each timer event that reaches the control, then passes every event on to the
// base class, so the control otherwise behaves like a plain one.
class TimerCounter : public ui::Control {
 public:
  void HandleEvent(const ui::Event& event) override {
    if (event.kind == ui::EventKind::Timer) timerIds.push_back(event.key);
    ui::Control::HandleEvent(event);
  }
  std::vector<int> timerIds;
};

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Create(nullptr, "loop", ui::style::kPopup, 0));
    window_.Show();
    driver::RunUntilIdle();
  }
  // The loop belongs to the thread that runs the test. Being declared before the window, this
  // reference is released only after the window has been destroyed.
  std::shared_ptr<ui::MessageLoop> loop_ = ui::MessageLoop::ForCurrentThread();
  TestWindow window_{SkinWith("")};
};

TEST_F(LoopTest, TimersElapseForTheWindowAndForTheirControl) {
  auto owned = std::make_unique<TimerCounter>();
  // The container takes ownership in the next statement, so the plain pointer is taken first. It
  // may be used until the control is removed from the tree.
  TimerCounter* counter = owned.get();
  ASSERT_TRUE(dynamic_cast<ui::Container*>(window_.Root())->Add(std::move(owned)));
  constexpr std::uint32_t kInterval = 20;
  const std::uint32_t start = platform::clock::TickCount();
  ASSERT_TRUE(window_.SetTimer(nullptr, 5, kInterval));
  ASSERT_TRUE(window_.SetTimer(counter, 6, kInterval));
  // Two timers with one interval give two messages a round, so six messages and three control
  // events mean three rounds, which cannot take less than 3 * 20 = 60 milliseconds.
  ASSERT_TRUE(loop_->RunUntil(
      [&] { return window_.MessagesOf(ui::msg::kTimer).size() >= 6 && counter->timerIds.size() >= 3; }));
  EXPECT_GE(platform::clock::TickCount() - start, 3 * kInterval) << "three rounds take three intervals";

  for (const auto& m : window_.MessagesOf(ui::msg::kTimer)) {
    SCOPED_TRACE(m.wParam);
    ASSERT_TRUE(m.wParam == 5 || m.wParam == 6);
    // A control's timer carries the control's address in lParam, and the window's own carries 0.
    EXPECT_EQ(m.lParam, m.wParam == 6 ? reinterpret_cast<std::intptr_t>(counter) : 0);
  }
  for (int id : counter->timerIds) EXPECT_EQ(id, 6);

  EXPECT_TRUE(window_.KillTimer(nullptr, 5));
  EXPECT_FALSE(window_.KillTimer(nullptr, 5)) << "already stopped";
  // Leaving the tree stops the control's timer; a stale one would reach freed memory.
  ASSERT_TRUE(dynamic_cast<ui::Container*>(window_.Root())->Remove(counter));
  // By now one timer was killed and the other went with its control. The count is taken from the
  // window's messages, since the removed control must not be touched any more. Three intervals of
  // sleep would let a surviving timer elapse.
  const std::size_t seen = window_.MessagesOf(ui::msg::kTimer).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kInterval));
  driver::RunUntilIdle();
  EXPECT_EQ(window_.MessagesOf(ui::msg::kTimer).size(), seen);
}

TEST_F(LoopTest, PostedAndSentMessagesFromAWorkerRunOnTheUiThread) {
  constexpr std::uint32_t kPosted = ui::msg::kUser + 20;
  constexpr std::uint32_t kSent = ui::msg::kUser + 21;
  // Only the sent message is marked as handled and answered, with twice its wParam. The posted one
  // and any other message stay unhandled, so the window can go on with its own processing.
  window_.onMessage = [&](std::uint32_t message, std::uintptr_t wParam, std::intptr_t, bool& handled) {
    handled = message == kSent;
    return handled ? static_cast<std::intptr_t>(wParam * 2) : 0;
  };
  std::atomic<std::intptr_t> answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    EXPECT_TRUE(window_.PostMessage(kPosted, 11, 0));
    // The worker blocks here until the UI thread has answered, so the test must run the loop
    // before it joins; the other order would leave both threads waiting. The answer is 21 * 2 =
    // 42.
    answer = window_.SendMessage(kSent, 21, 0);
    done = true;
    // Setting the flag sends no message, so the loop is woken to look at its condition again.
    loop_->Wake();
  });
  ASSERT_TRUE(loop_->RunUntil([&] { return done.load(); }));
  worker.join();

  EXPECT_EQ(answer, 42);
  const auto posted = window_.MessagesOf(kPosted);
  const auto sent = window_.MessagesOf(kSent);
  ASSERT_EQ(posted.size(), 1u);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(posted[0].wParam, 11u);
  EXPECT_EQ(posted[0].thread, std::this_thread::get_id());
  EXPECT_EQ(sent[0].thread, std::this_thread::get_id());
}

TEST_F(LoopTest, NotificationsArriveWithoutTheTreeLock) {
  // A receiver that waits for a worker touching controls must not deadlock it.
  std::vector<bool> workerGotLock;
  window_.onNotify = [&](const ui::Notification&) {
    bool locked = false;
    std::thread worker([&] {
      // The attempt is made from a second thread because the owner of a mutex cannot test it this
      // way. It uses try_lock because a plain lock on a held mutex would never return, and the
      // join below would hang with it.
      locked = ui::TreeMutex().try_lock();
      if (locked) ui::TreeMutex().unlock();
    });
    worker.join();
    workerGotLock.push_back(locked);
  };
  window_.PostNotification({"custom", window_.Root()});
  driver::RunUntilIdle();
  EXPECT_EQ(workerGotLock, std::vector<bool>{true});
}

TEST_F(LoopTest, AQuitFromAWorkerEndsRunWithItsCode) {
  // The worker may call Quit before Run has started, so the loop has to keep the code until Run
  // picks it up.
  std::thread worker([&] { loop_->Quit(9); });
  EXPECT_EQ(loop_->Run(), 9);
  worker.join();
}

TEST_F(LoopTest, ASendToAClosedWindowAnswersZeroInsteadOfWaiting) {
  window_.Close();
  driver::RunUntilIdle();
  std::intptr_t answer = -1;
  // This thread only joins and runs no loop, so a send that waited for the UI thread would hang
  // the test. The start value of -1 shows that the 0 really came from the call.
  std::thread worker([&] { answer = window_.SendMessage(ui::msg::kUser, 0, 0); });
  worker.join();
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(window_.PostMessage(ui::msg::kUser));
}

// Workers change texts, visibility, colours and images of controls while the UI thread runs
// its loop (layouts and paints); afterwards the window shows their last changes.
TEST(ThreadRuleTest, WorkersChangeControlsWhileTheUiThreadPaints) {
  constexpr int kLabels = 6;
  std::string body;
  for (int i = 0; i < kLabels; ++i) {
    // Each label is 50 wide with a gap of 10: l0 spans 10 to 60, l1 70 to 120, l2 130 to 180, and
    // l5 ends at 360, inside the 400 wide window.
    const int left = 10 + i * 60;
    body += "<Label name=\"l" + std::to_string(i) + "\" float=\"true\" pos=\"" + std::to_string(left) + ",10," +
            std::to_string(left + 50) + ",60\" bkcolor=\"#FF808080\"/>";
  }
  // Unlike the floating labels, this one takes part in the vertical layout, so changing its height
  // forces new layouts while the others are being painted.
  TestWindow window(SkinWith(body + "<Label name=\"flow\" height=\"30\"/>", "size=\"400,300\""));
  ASSERT_TRUE(window.Create(nullptr, "threads", ui::style::kPopup, 0));
  window.Show();
  driver::RunUntilIdle();

  // A green image in the skin folder.
  {
    ui::Canvas image({50, 50});
    image.BeginFrame()->FillRect({0, 0, 50, 50}, 0xFF00FF00);
    // Saved beside the skin file, so the labels can name the image by its file name alone.
    ASSERT_TRUE(image.WritePng(window.SkinFolder() + "/green.png"));
  }
  std::vector<ui::Label*> labels;
  for (int i = 0; i < kLabels; ++i) labels.push_back(window.Find<ui::Label>("l" + std::to_string(i)));

  std::shared_ptr<ui::MessageLoop> loop = ui::MessageLoop::ForCurrentThread();
  std::atomic<int> running{4};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&, w] {
      for (int round = 0; round < 200; ++round) {
        // In one round the four workers pick different labels, 0 to 3 in round 0. They do not keep
        // step, though, so two of them can meet on the same label.
        ui::Label* label = labels[static_cast<std::size_t>((w + round) % kLabels)];
        label->SetText("round " + std::to_string(round));
        label->SetVisible(round % 3 != 0);
        label->SetBkColor(round % 2 == 0 ? 0xFFFF0000 : 0xFF0000FF);
        label->SetBkImage(round % 4 == 0 ? "green.png" : "");
        // All four workers write this one height, between 20 and 49, so here they compete for a
        // single control.
        window.Find<ui::Label>("flow")->SetFixedHeight(20 + round % 30);
      }
      // The count goes down before the wake, so the condition that the loop then evaluates already
      // sees the new value.
      --running;
      loop->Wake();
    });
  }
  ASSERT_TRUE(loop->RunUntil([&] { return running == 0; }));
  for (std::thread& t : workers) t.join();

  // The last word, from a worker too: l0 red, l1 hidden, l2 the image.
  std::thread last([&] {
    labels[0]->SetVisible(true);
    labels[0]->SetBkImage("");
    labels[0]->SetBkColor(0xFFFF0000);
    labels[1]->SetVisible(false);
    labels[2]->SetVisible(true);
    labels[2]->SetBkImage("green.png");
  });
  last.join();

  driver::RunUntilIdle();
  // The three points are the centres of l0, l1 and l2, for example 10 + 25 = 35 for the first.
  EXPECT_EQ(driver::PixelAt(window, {35, 35}), 0xFFFF0000u);
  EXPECT_EQ(driver::PixelAt(window, {95, 35}), 0xFFFFFFFFu) << "the hidden label leaves the background";
  EXPECT_EQ(driver::PixelAt(window, {155, 35}), 0xFF00FF00u);
}

}  // namespace

// A worker can wait for the window's first frame on screen: it waits while the window is
// hidden (the wait ends at its limit) and is released by the first paint after the show.
TEST(FirstFrameTest, AWorkerWaitsUntilTheShownWindowHasPainted) {
  TestWindow window{SkinWith("")};
  ASSERT_TRUE(window.Create(nullptr, "first frame", ui::style::kPopup, 0));
  driver::RunUntilIdle();
  std::atomic<int> result{-1};
  // Nothing is painted while this thread sits in the join, so the wait can end only at its limit
  // of 50 milliseconds and answers false.
  std::thread early([&] { result = window.WaitForFirstFrame(50) ? 1 : 0; });
  early.join();
  EXPECT_EQ(result, 0) << "a window never shown has shown no frame";

  std::atomic<bool> released{false};
  // The limit of a minute is far longer than the test needs, so a true answer comes from the
  // paint. Were the release missing, the join below would last until the limit and the flag would
  // stay false.
  std::thread waiter([&] { released = window.WaitForFirstFrame(60000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(released) << "released before the window was shown";
  EXPECT_TRUE(window.MessagesOf(ui::msg::kFirstFrame).empty());
  window.Show();
  driver::RunUntilIdle();
  waiter.join();
  EXPECT_TRUE(released);
  // The window itself hears of its first frame once, on its UI thread, however often it
  // paints again.
  ASSERT_EQ(window.MessagesOf(ui::msg::kFirstFrame).size(), 1u);
  EXPECT_EQ(window.MessagesOf(ui::msg::kFirstFrame)[0].thread, std::this_thread::get_id());
  // Hiding and showing again gives the window a reason to paint anew, and the message count must
  // still be one.
  window.Show(false);
  driver::RunUntilIdle();
  window.Show();
  driver::RunUntilIdle();
  EXPECT_EQ(window.MessagesOf(ui::msg::kFirstFrame).size(), 1u);
}
