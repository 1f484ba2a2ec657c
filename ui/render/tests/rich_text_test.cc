/*
 * Runs the rich-text parser over a table of markup and compares the resulting lines, text and
 * spacing together.
 */
#include "rich_text.h"

#include <gtest/gtest.h>

namespace {

using ui::render_detail::ParseRichText;
using ui::render_detail::RichLine;

struct Case {
  std::string markup;
  std::vector<RichLine> lines;
};

TEST(RichTextTest, ParsesLinesSpacingAndStrayBraces) {
  // Spacing belongs to the line being ended and carries on: in "a{n}{y  24 }b{n}c" the first line
  // is already closed at 0, while b and c both get 24. A tag runs to the first closing brace, so
  // "{a{n}" is one unknown tag and breaks no line.
  const Case cases[] = {
      {"", {{"", 0}}},
      {"plain", {{"plain", 0}}},
      {"a{n}b", {{"a", 0}, {"b", 0}}},
      {"a{n}{n}", {{"a", 0}, {"", 0}, {"", 0}}},
      {"{y 20}a{n}b", {{"a", 20}, {"b", 20}}},
      {"a{n}{y  24 }b{n}c", {{"a", 0}, {"b", 24}, {"c", 24}}},
      {"{y20}a", {{"a", 20}}},
      {"{y 99999}a", {{"a", ui::render_detail::kMaxLineSpacing}}},
      {"{y x}a{y}{y -3}", {{"a", 0}}},
      {"{b}bold{/b}{c #FF0000}red", {{"boldred", 0}}},
      {"{N}a", {{"a", 0}}},
      {"{abc", {{"{abc", 0}}},
      {"a}b{", {{"a}b{", 0}}},
      {"{a{n}b", {{"b", 0}}},
      // Two-byte characters whose trail byte is '{' or '}' are text, never tags.
      {"\x81{n}", {{"\x81{n}", 0}}},
      {"{b\x81}x}y", {{"y", 0}}},
      {"ab\x81", {{"ab\x81", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(ParseRichText(c.markup), c.lines);
  }
}

}  // namespace
