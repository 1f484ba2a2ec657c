#include "rich_text.h"

#include <algorithm>

#include "platform/ansi.h"

namespace ui::render_detail {
namespace {

// The length of the character at `i`: 2 for a lead byte with its trail, else 1.
std::size_t CharLength(std::string_view text, std::size_t i) {
  return platform::ansi::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The offset of the '}' closing the tag that opens at `open`, or npos.
std::size_t FindTagEnd(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); i += CharLength(text, i)) {
    if (text[i] == '}') return i;
  }
  return std::string_view::npos;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The N of a "y N" tag body (blanks allowed), cut to kMaxLineSpacing; -1 when the body is
// not one.
int LineSpacingOf(std::string_view body) {
  if (body.empty() || body.front() != 'y') return -1;
  body.remove_prefix(1);
  while (!body.empty() && IsBlank(body.front())) body.remove_prefix(1);
  while (!body.empty() && IsBlank(body.back())) body.remove_suffix(1);
  if (body.empty()) return -1;
  int value = 0;
  for (char c : body) {
    if (c < '0' || c > '9') return -1;
    value = std::min(value * 10 + (c - '0'), kMaxLineSpacing);
  }
  return value;
}

}  // namespace

std::vector<RichLine> ParseRichText(std::string_view markup) {
  std::vector<RichLine> lines(1);
  int spacing = 0;
  for (std::size_t i = 0; i < markup.size();) {
    std::size_t length = CharLength(markup, i);
    std::size_t end = markup[i] == '{' ? FindTagEnd(markup, i) : std::string_view::npos;
    if (end == std::string_view::npos) {
      lines.back().text.append(markup.substr(i, length));
      i += length;
      continue;
    }
    std::string_view body = markup.substr(i + 1, end - i - 1);
    if (body == "n") {
      lines.back().spacing = spacing;
      lines.emplace_back();
    } else if (int value = LineSpacingOf(body); value >= 0) {
      spacing = value;
    }
    i = end + 1;
  }
  lines.back().spacing = spacing;
  return lines;
}

}  // namespace ui::render_detail
