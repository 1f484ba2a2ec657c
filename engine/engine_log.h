// The acceleration log: one time-stamped line per event, through the log writer.
#pragma once

namespace engine {

inline constexpr const char* kLogFile = "Acceleration.log";

// Formats the line printf-style and appends it to "log\Acceleration.log".
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Creates the log folder (and its parents) when missing.
void CreateLogFolder();

}  // namespace engine
