/*
 * Stateless checks on byte strings: FitsLine is the base test, IsEntryName adds the rules for
 * entry names on top of it, and FoldedName lowers ASCII letters without touching two-byte
 * characters.
 */
#include "ras/dial_fields.h"

#include "platform/ansi.h"

namespace platform::ras_host {

bool FitsLine(std::string_view text, std::size_t limit) {
  // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
  return text.size() <= limit && text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool IsEntryName(std::string_view name) {
  if (name.empty() || !FitsLine(name, kMaxEntryName)) return false;
  if (name.find_first_of("[]") != std::string_view::npos) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !blank(name.front()) && !blank(name.back());
}

std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(folded[i]);
    if (ansi::IsLeadByte(byte)) {
      ++i;  // the trail byte may look like a letter; it is part of the character
    } else if (byte >= 'A' && byte <= 'Z') {
      folded[i] = static_cast<char>(byte - 'A' + 'a');
    }
  }
  return folded;
}

}  // namespace platform::ras_host
