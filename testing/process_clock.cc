/*
 * Reads the monotonic clock and the process's CPU use as fractional milliseconds, meant to be
 * subtracted from an earlier reading.
 */
#include "testing/process_clock.h"

#include <sys/resource.h>
#include <time.h>

namespace testing_support {

double MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double OwnCpuTimeMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  // User plus system time, summed over the process's threads.
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace testing_support
