// Writers at work at the same time in threads of this process and in forked processes, for
// the tests that nothing written at once is lost.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Runs `write` once in each of `threads` threads and `processes` child processes, each with
// its own writer name ("thread0", ..., "process0", ...), and waits for all. Call it while the
// process has no other threads. Returns the writer names; a child that failed is a test
// failure.
std::vector<std::string> RunConcurrentWriters(int threads, int processes,
                                              const std::function<void(const std::string& writer)>& write);

}  // namespace testing_support
