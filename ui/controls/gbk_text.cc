/*
 * Finds character boundaries by stepping from the first byte, one or two bytes at a time.
 * CharLength is the single step that the position, count and cut functions share, so they agree on
 * where characters begin.
 */
#include "controls/gbk_text.h"

#include "platform/ansi.h"

namespace ui::detail {
namespace {

std::size_t CharLength(std::string_view text, std::size_t at) {
  // A lead byte in the last position counts as one byte, which keeps a walk from stepping past the
  // end.
  if (platform::ansi::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) return 2;
  return 1;
}

}  // namespace

std::size_t CharStart(std::string_view text, std::size_t position) {
  if (position >= text.size()) return text.size();
  std::size_t at = 0;
  while (true) {
    std::size_t next = at + CharLength(text, at);
    // With a two-byte character followed by "A", position 1 gives next = 2, so the answer is 0.
    if (next > position) return at;
    at = next;
  }
}

std::size_t PrevChar(std::string_view text, std::size_t position) {
  std::size_t at = 0;
  std::size_t previous = 0;
  while (at < position && at < text.size()) {
    previous = at;
    at += CharLength(text, at);
  }
  return previous;
}

std::size_t NextChar(std::string_view text, std::size_t position) {
  if (position >= text.size()) return text.size();
  return position + CharLength(text, position);
}

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += CharLength(text, at)) ++count;
  return count;
}

std::string_view CutAtBoundary(std::string_view text, std::size_t bytes) {
  if (bytes >= text.size()) return text;
  return text.substr(0, CharStart(text, bytes));
}

std::string PrintableChars(std::string_view typed) {
  std::string kept;
  for (std::size_t at = 0; at < typed.size();) {
    auto byte = static_cast<unsigned char>(typed[at]);
    if (platform::ansi::IsLeadByte(byte)) {
      if (at + 1 < typed.size()) kept.append(typed.substr(at, 2));
      // For a lead byte at the very end this passes the size, which ends the loop with nothing
      // kept.
      at += 2;
      continue;
    }
    if (byte >= 0x20 && byte < 0x7F) kept.push_back(typed[at]);
    ++at;
  }
  return kept;
}

}  // namespace ui::detail
