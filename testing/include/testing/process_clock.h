// Clocks for benchmarks built with the product's GBK execution character set, where <chrono>
// does not build.
#pragma once

namespace testing_support {

// Milliseconds on the monotonic clock, with sub-millisecond precision.
double MonotonicMs();
// The CPU time (user and system, every thread) this process has used so far, in ms.
double OwnCpuTimeMs();

}  // namespace testing_support
