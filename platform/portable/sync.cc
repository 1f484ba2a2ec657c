#include "platform/sync.h"

#include <algorithm>
#include <chrono>

#include "platform/clock.h"

namespace platform::sync {
namespace {

// Longer waits are as good as infinite, and keep the deadline far from the clock's limit.
constexpr double kLongestWaitMs = 1e12;  // about 31 years

}  // namespace

void AutoResetEvent::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = true;
  // One signal lets one waiter through; a woken waiter that finds it taken waits on.
  // Notified under the lock: the waiter let through may destroy the event at once.
  changed_.notify_one();
}

void AutoResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

std::uint32_t AutoResetEvent::Wait(std::uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto signalled = [this] { return signalled_; };
  if (milliseconds == kInfinite) {
    changed_.wait(lock, signalled);
  } else {
    // Scaled like clock::Sleep: `milliseconds` of the product's time last ms*scale real ms.
    // The predicate makes spurious wake-ups wait on until the deadline.
    double realMs = std::min(milliseconds * clock::TimeScale(), kLongestWaitMs);
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::ceil<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double, std::milli>(realMs));
    if (!changed_.wait_until(lock, deadline, signalled)) return kWaitTimeout;
  }
  signalled_ = false;
  return kWaitSignalled;
}

}  // namespace platform::sync
