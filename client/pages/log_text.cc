#include "pages/log_text.h"

#include <vector>

namespace pages::log_text {
namespace {

constexpr std::size_t kTextBytes = kBufferBytes - 1;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The end of `line` that fits in `room` bytes, starting on a character: a GBK lead byte
// (0x81..0xFE) always takes the next byte with it.
std::string_view LastPart(std::string_view line, std::size_t room) {
  std::size_t at = 0;
  while (line.size() - at > room) {
    const auto byte = static_cast<unsigned char>(line[at]);
    at += (byte >= 0x81 && byte <= 0xFE && at + 1 < line.size()) ? 2 : 1;
  }
  return line.substr(at);
}

// Bytes a line takes on the page; the copy's break is shorter, so the page decides.
std::size_t DisplayBytes(std::string_view line) { return line.size() + kDisplayBreak.size(); }

void Append(LogView& view, std::string_view line) {
  view.display.append(line).append(kDisplayBreak);
  view.copy.append(line).append(kCopyBreak);
}

}  // namespace

LogView BuildLogView(std::string_view fileText) {
  const std::vector<std::string_view> lines = Lines(fileText);
  std::size_t whole = 0;
  for (std::string_view line : lines) whole += DisplayBytes(line);
  LogView view;
  if (whole <= kTextBytes) {
    for (std::string_view line : lines) Append(view, line);
    return view;
  }
  view.cut = true;
  std::size_t room = kTextBytes - DisplayBytes(kCutNotice);
  std::size_t first = lines.size();
  while (first > 0 && DisplayBytes(lines[first - 1]) <= room) {
    room -= DisplayBytes(lines[first - 1]);
    --first;
  }
  Append(view, kCutNotice);
  // The newest line alone is longer than the page: its last part stands for it.
  if (first == lines.size()) {
    Append(view, LastPart(lines.back(), room - kDisplayBreak.size()));
    return view;
  }
  for (std::size_t i = first; i < lines.size(); ++i) Append(view, lines[i]);
  return view;
}

}  // namespace pages::log_text
