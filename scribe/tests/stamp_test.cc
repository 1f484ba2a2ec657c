/*
 * Passes fixed local times to FormatStamp and compares the whole text, so field order, zero
 * padding and separators are checked together.
 */
#include "stamp.h"

#include <gtest/gtest.h>

namespace {

struct StampCase {
  const char* name;
  // Its last number is milliseconds, which the stamp shows as whole hundredths: 42 gives 04, and
  // 999 gives 99 without carrying into the seconds.
  platform::clock::LocalTime time;
  const char* expected;
};

TEST(FormatStampTest, WritesEachFieldInItsPlace) {
  const StampCase cases[] = {
      {"the engine's example", {2026, 3, 14, 9, 5, 7, 42}, "[2026-03-14 09:05:07:04]"},
      {"hundredths round down", {2026, 3, 14, 9, 5, 7, 999}, "[2026-03-14 09:05:07:99]"},
      {"under ten milliseconds", {2026, 3, 14, 9, 5, 7, 5}, "[2026-03-14 09:05:07:00]"},
      {"ten milliseconds", {2026, 3, 14, 9, 5, 7, 10}, "[2026-03-14 09:05:07:01]"},
      {"widest fields", {2026, 12, 31, 23, 59, 59, 990}, "[2026-12-31 23:59:59:99]"},
      {"all zero", {2027, 1, 1, 0, 0, 0, 0}, "[2027-01-01 00:00:00:00]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scribe::FormatStamp(c.time), c.expected);
  }
}

}  // namespace
