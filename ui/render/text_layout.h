// What every renderer's text layout shares: how long a text it lays out at most, and where a
// block goes vertically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ansi.h"
#include "ui/values.h"

namespace ui::render_detail {

// Longer texts are cut to this many bytes (at a character's start) before they are laid out.
inline constexpr std::size_t kMaxTextBytes = 64 * 1024;

// ANSI `text` cut to kMaxTextBytes without splitting a two-byte character.
inline std::string_view CutText(std::string_view text) {
  if (text.size() <= kMaxTextBytes) return text;
  std::size_t end = 0;
  while (end < kMaxTextBytes) {
    std::size_t length = platform::ansi::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + length > kMaxTextBytes) break;
    end += length;
  }
  return text.substr(0, end);
}

// The offset from a box's top to a block `blockHeight` high placed by the vertical TextStyle
// flags of `style` in a box `height` high.
inline int OffsetY(std::uint32_t style, int height, int blockHeight) {
  if (style & kAlignVCenter) return (height - blockHeight) / 2;
  if (style & kAlignBottom) return height - blockHeight;
  return 0;
}

}  // namespace ui::render_detail
