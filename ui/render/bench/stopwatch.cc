/*
 * Reads the steady clock as fractional milliseconds, so only differences between readings mean
 * anything.
 */
#include "stopwatch.h"

#include <chrono>

namespace paint_bench {

double NowMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace paint_bench
