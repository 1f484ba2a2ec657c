// The record file of one top-level window (platform/windows.h): a header line
// "<pid> <handle id> <process start time>" and then the title's bytes. Each host tells a
// live owner by its own start time (clock ticks since boot, or a creation time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows.h"

namespace platform::windows {

// A record is a header line and a title within kMaxTitleBytes; anything larger is not ours.
inline constexpr std::size_t kMaxWindowRecordBytes = kMaxTitleBytes + 128;

struct WindowRecord {
  long pid = 0;
  std::uint64_t handleId = 0;
  unsigned long long start = 0;
  std::string title;
};

// The record's file content.
std::string FormatWindowRecord(long pid, std::uint64_t handleId, unsigned long long start, std::string_view title);

// The record of file content `text`; nothing when it is not one (no header, a header with
// anything else, a PID below 1, over kMaxWindowRecordBytes).
std::optional<WindowRecord> ParseWindowRecord(const std::string& text);

}  // namespace platform::windows
