// A monotonic clock in milliseconds for the frame figures, kept apart from the skins' text:
// <chrono> wants an execution character set that holds "µs", the skins want GBK.
#pragma once

namespace paint_bench {

double NowMilliseconds();

}  // namespace paint_bench
