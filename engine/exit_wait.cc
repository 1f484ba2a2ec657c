#include "exit_wait.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "engine_state.h"
#include "platform/clock.h"

namespace engine {
namespace {

constexpr std::uint32_t kExitWaitMs = 5000;
constexpr std::uint32_t kPollMs = 10;

std::atomic<int> stopThreads{0};

void WaitAtExit() {
  const std::uint32_t start = platform::clock::TickCount();
  while ((stopThreads.load() > 0 || State().StoppedAttemptsRemain()) &&
         platform::clock::TickCount() - start < kExitWaitMs) {
    platform::clock::Sleep(kPollMs);
  }
}

}  // namespace

void StopThreadStarting() { ++stopThreads; }
void StopThreadEnded() { --stopThreads; }

void WaitForEndingThreadsAtExit() {
  static std::once_flag registered;
  // Registered from the engine's own module: it also runs when that module is unloaded.
  std::call_once(registered, [] { std::atexit(WaitAtExit); });
}

}  // namespace engine
