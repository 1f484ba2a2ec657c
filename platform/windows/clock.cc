#include "platform/clock.h"

#include "win32.h"

namespace platform::clock {
namespace {

// The performance counter: milliseconds since the first call, below the tick count's
// 10–16 ms steps.
double RealMilliseconds() {
  static const auto frequency = [] {
    LARGE_INTEGER value;
    ::QueryPerformanceFrequency(&value);
    return static_cast<double>(value.QuadPart);
  }();
  static const LONGLONG start = [] {
    LARGE_INTEGER value;
    ::QueryPerformanceCounter(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - start) * 1000.0 / frequency;
}

}  // namespace

void Sleep(std::uint32_t milliseconds) {
  double real = milliseconds * TimeScale();
  // Never INFINITE: the longest sleep is a day short of the limit, repeated.
  constexpr double kLongest = 0xFFFFFFFE;
  while (real > kLongest) {
    ::Sleep(static_cast<DWORD>(kLongest));
    real -= kLongest;
  }
  ::Sleep(static_cast<DWORD>(real + 0.5));
}

std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(RealMilliseconds() / TimeScale()));
}

std::uint32_t UnscaledTickCount() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(RealMilliseconds())); }

LocalTime Now() {
  SYSTEMTIME time;
  ::GetLocalTime(&time);
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
}

}  // namespace platform::clock
