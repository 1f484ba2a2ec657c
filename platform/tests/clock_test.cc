#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

namespace clock = platform::clock;

TEST(Clock, TickCountCoversAtLeastTheTimeSlept) {
  std::uint32_t before = clock::TickCount();
  clock::Sleep(30);
  std::uint32_t after = clock::TickCount();
  // Sleeping is scaled and counting is unscaled by the same factor, so the scaled clock
  // sees the whole pause (one tick of slack for rounding down).
  EXPECT_GE(after - before, 29u);
}

TEST(Clock, LocalTimeFieldsAreInRange) {
  clock::LocalTime now = clock::Now();
  EXPECT_GE(now.year, 2000);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
  EXPECT_TRUE(now.minute >= 0 && now.minute <= 59);
  EXPECT_TRUE(now.second >= 0 && now.second <= 60);
  EXPECT_TRUE(now.millisecond >= 0 && now.millisecond <= 999);
}

}  // namespace
