// Time for the product's rules: sleeps, tick counts and time-outs. KESTRO_TIME_SCALE
// (default 1) scales them so tests can run multi-second rules in a fraction of the time:
// with scale s, Sleep(ms) pauses ms*s real milliseconds and TickCount advances 1/s times
// as fast as real time, so the two stay consistent with each other.
#pragma once

#include <cstdint>

namespace platform::clock {

// Pauses the calling thread for `milliseconds` of scaled time.
void Sleep(std::uint32_t milliseconds);

// Scaled milliseconds since an arbitrary start; wraps after 49.7 days like the system's.
std::uint32_t TickCount();

// Real milliseconds since an arbitrary start, for network time-outs, which are not scaled.
std::uint32_t UnscaledTickCount();

// The scale in force (read once from the environment; bad values mean 1).
double TimeScale();

struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};

// The wall-clock local time, unscaled.
LocalTime Now();

}  // namespace platform::clock
