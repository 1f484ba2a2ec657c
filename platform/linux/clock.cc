#include "platform/clock.h"

#include <time.h>

#include <chrono>
#include <string>
#include <thread>

namespace platform::clock {
namespace {

double RealMilliseconds() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void Sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds * TimeScale()));
}

std::uint32_t TickCount() {
  // The step through 64 bits lets the count wrap after 2^32 ms, where a direct conversion of so
  // large a double would be undefined.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(RealMilliseconds() / TimeScale()));
}

std::uint32_t UnscaledTickCount() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(RealMilliseconds())); }

LocalTime Now() {
  auto now = std::chrono::system_clock::now();
  time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millisecond = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  struct tm parts {};
  ::localtime_r(&seconds, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
          parts.tm_min,         parts.tm_sec,     static_cast<int>(millisecond)};
}

}  // namespace platform::clock
