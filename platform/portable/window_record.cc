#include "window_record.h"

#include <cstdio>

namespace platform::windows {

std::string FormatWindowRecord(long pid, std::uint64_t handleId, unsigned long long start, std::string_view title) {
  std::string text = std::to_string(pid) + " " + std::to_string(handleId) + " " + std::to_string(start) + "\n";
  text.append(title);
  return text;
}

std::optional<WindowRecord> ParseWindowRecord(const std::string& text) {
  const std::size_t newline = text.find('\n');
  if (newline == std::string::npos || text.size() > kMaxWindowRecordBytes) return std::nullopt;
  WindowRecord record;
  unsigned long long handleId = 0;
  char tail = 0;
  const std::string header = text.substr(0, newline);
  if (std::sscanf(header.c_str(), "%ld %llu %llu%c", &record.pid, &handleId, &record.start, &tail) != 3 ||
      record.pid <= 0) {
    return std::nullopt;
  }
  record.handleId = handleId;
  record.title = text.substr(newline + 1);
  return record;
}

}  // namespace platform::windows
