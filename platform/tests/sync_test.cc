#include "platform/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace {

namespace sync = platform::sync;
using sync::AutoResetEvent;

// Polls `done` for up to a minute: a limit that only a hang reaches.
template <typename Condition>
bool Eventually(Condition done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST(AutoResetEvent, ASetBeforeTheWaitLetsOneWaitThrough) {
  AutoResetEvent event;
  event.Set();
  EXPECT_EQ(event.Wait(0), sync::kWaitSignalled);
  EXPECT_EQ(event.Wait(0), sync::kWaitTimeout) << "the event fell back to unsignalled";
  EXPECT_EQ(event.Wait(20), sync::kWaitTimeout);
}

TEST(AutoResetEvent, SettingASignalledEventKeepsOneSignal) {
  AutoResetEvent event;
  event.Set();
  event.Set();
  EXPECT_EQ(event.Wait(0), sync::kWaitSignalled);
  EXPECT_EQ(event.Wait(0), sync::kWaitTimeout);
}

TEST(AutoResetEvent, ResetClearsAPendingSignal) {
  AutoResetEvent event;
  event.Set();
  event.Reset();
  EXPECT_EQ(event.Wait(0), sync::kWaitTimeout);
  event.Set();
  EXPECT_EQ(event.Wait(0), sync::kWaitSignalled) << "a Set after the Reset counts";
}

TEST(AutoResetEvent, OneSetReleasesExactlyOneOfTwoWaiters) {
  AutoResetEvent event;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&] {
      if (event.Wait() == sync::kWaitSignalled) ++released;
    });
  }
  event.Set();
  ASSERT_TRUE(Eventually([&] { return released == 1; }));
  // Whatever the threads do now, the one signal has been taken: the other stays waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(released, 1);
  event.Set();
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(released, 2);
  EXPECT_EQ(event.Wait(0), sync::kWaitTimeout);
}

TEST(AutoResetEvent, ASetWakesAWaiterWithATimeOut) {
  AutoResetEvent event;
  std::atomic<std::uint32_t> result{0xDEAD};
  std::thread waiter([&] { result = event.Wait(600000); });
  event.Set();
  waiter.join();
  EXPECT_EQ(result, sync::kWaitSignalled);
}

TEST(AutoResetEvent, NoSignalIsLostBetweenTwoThreads) {
  // Ping-pong: each side waits for the other's Set. A lost signal hangs both sides, which
  // the generous time-outs turn into a failure.
  constexpr int kRounds = 2000;
  AutoResetEvent ping;
  AutoResetEvent pong;
  std::atomic<int> timeouts{0};
  std::thread partner([&] {
    for (int i = 0; i < kRounds; ++i) {
      if (ping.Wait(60000) != sync::kWaitSignalled) ++timeouts;
      pong.Set();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    ping.Set();
    if (pong.Wait(60000) != sync::kWaitSignalled) ++timeouts;
  }
  partner.join();
  EXPECT_EQ(timeouts, 0);
}

TEST(AutoResetEvent, AWaitTimesOutNoSoonerThanItsScaledTime) {
  AutoResetEvent event;
  std::uint32_t before = platform::clock::TickCount();
  EXPECT_EQ(event.Wait(50), sync::kWaitTimeout);
  std::uint32_t after = platform::clock::TickCount();
  // The tick count runs on the same scaled time, so it sees the whole wait (one tick of
  // slack for rounding down). Only this lower bound is asserted.
  EXPECT_GE(after - before, 49u);
}

}  // namespace
