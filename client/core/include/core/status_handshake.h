// The client's side of the dial handshake in section "status": the engine writes
// "endflag" = "1" when an attempt ends; the client polls it and confirms it with a second
// read after a pause, because the engine writes "0" then "1" within milliseconds when it
// moves from one attempt to the next.
#pragma once

#include <cstdint>
#include <functional>

#include "core/user_settings.h"

namespace core {

inline constexpr std::uint32_t kStatusPollMs = 5;
inline constexpr std::uint32_t kEndConfirmMs = 500;
inline constexpr std::uint32_t kAttemptTimeoutMs = 10000;

enum class AttemptEnd { Succeeded, Failed, Stopped, TimedOut };

struct AttemptWatch {
  // Asked before every poll and after the confirmation pause; true ends the wait.
  std::function<bool()> stopRequested = [] { return false; };
  std::uint32_t timeoutMs = kAttemptTimeoutMs;
  // Automatic mode does not give up at the time-out: it ends the attempt itself by writing
  // "endflag" = "1", and the wait then ends as a failure.
  bool endAttemptOnTimeout = false;
};

// Clears "speedsuccess" before a dial, so that only the coming attempt can set it.
void BeginAttempt(const UserSettings& settings);

// Polls every 5 ms until the attempt ends. On a confirmed end it reads and resets
// "issuccess" and reads "speedsuccess": the attempt succeeded when both read "1".
AttemptEnd AwaitAttemptEnd(const UserSettings& settings, const AttemptWatch& watch);

}  // namespace core
