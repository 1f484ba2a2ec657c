// Character boundaries of ANSI (GBK) text. A lead byte opens a two-byte character whose
// trail byte may look like any ASCII character, so boundaries are found from the start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui::detail {

// The start of the character holding byte `position` (the end of the text when past it).
std::size_t CharStart(std::string_view text, std::size_t position);
// The boundary before / after the character at `position` (a boundary).
std::size_t PrevChar(std::string_view text, std::size_t position);
std::size_t NextChar(std::string_view text, std::size_t position);
// The number of characters; a lone lead byte at the end counts as one.
std::size_t CharCount(std::string_view text);
// The longest prefix of at most `bytes` bytes that ends on a boundary.
std::string_view CutAtBoundary(std::string_view text, std::size_t bytes);
// Typed text without control characters, bytes that open no character, or a lead byte
// missing its trail byte.
std::string PrintableChars(std::string_view typed);

}  // namespace ui::detail
