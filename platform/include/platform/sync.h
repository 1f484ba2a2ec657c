// Events threads wait on. Waits with a time-out run on the scaled clock (platform/clock.h).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform::sync {

inline constexpr std::uint32_t kInfinite = 0xFFFFFFFF;
inline constexpr std::uint32_t kWaitSignalled = 0;
inline constexpr std::uint32_t kWaitTimeout = 258;

// An auto-reset event: Set lets exactly one waiter through (or the next one to come) and
// falls back to unsignalled as it does. Thread-safe.
class AutoResetEvent {
 public:
  AutoResetEvent() = default;
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  void Set();
  void Reset();

  // kWaitSignalled, or kWaitTimeout when `milliseconds` of scaled time pass first.
  std::uint32_t Wait(std::uint32_t milliseconds = kInfinite);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

}  // namespace platform::sync
