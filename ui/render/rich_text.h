// The rich-text markup of skins and pages: "{n}" starts a new line, "{y N}" sets the line
// spacing to N pixels; other tags in braces are left out, and a brace that opens or closes
// nothing is text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui::render_detail {

// Larger spacings are cut to this.
inline constexpr int kMaxLineSpacing = 1000;

struct RichLine {
  std::string text;  // ANSI
  // The distance from this line's top to the next one's, as "{y N}" last set it before the
  // line ended; 0: the line's own height.
  int spacing = 0;
  friend bool operator==(const RichLine&, const RichLine&) = default;
};

// The lines of ANSI `markup` (at least one). Trail bytes of two-byte characters are never
// read as braces.
std::vector<RichLine> ParseRichText(std::string_view markup);

}  // namespace ui::render_detail
