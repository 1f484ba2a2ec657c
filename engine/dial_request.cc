/*
 * Finds where ANSI text can be cut without splitting a double-byte character.
 */
#include "dial_request.h"

#include "platform/ansi.h"

namespace engine {

std::size_t WholeCharacterLength(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t width = platform::ansi::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + width > limit) break;
    end += width;
  }
  // A lone lead byte at the end counts as two, which can carry the position one past the text.
  return end < text.size() ? end : text.size();
}

}  // namespace engine
