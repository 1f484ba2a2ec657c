// Telling a dialer process apart from whatever process later gets its PID: a PID together
// with the process's start time names one process for the life of the system.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::ras_host {

// The start time of process `pid` (field 22 of /proc/PID/stat, clock ticks since boot),
// also while it has ended and awaits its parent; nothing when there is no such process.
std::optional<std::uint64_t> ProcessStartTime(int pid);

// True while `pid` is the process that started at `startTime` and has not ended.
bool IsRunning(int pid, std::uint64_t startTime);

// Sends SIGTERM to `pid` if it is the running process that started at `startTime`. The
// signal goes through a pidfd opened before the check, so a PID reused in between never
// receives it. False when that process is gone.
bool TerminateIfSame(int pid, std::uint64_t startTime);

}  // namespace platform::ras_host
