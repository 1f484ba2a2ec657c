/*
 * Checks the shared text helpers through tables of inputs and expected results, including texts
 * with two-byte characters.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace {

using Tokens = std::vector<std::string>;

TEST(SplitText, EverySeparatorEndsAToken) {
  struct Case {
    const char* text;
    Tokens tokens;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a|b", {"a", "b"}},
      {"a|", {"a"}},
      {"|a", {"", "a"}},
      {"a||b|", {"a", "", "b"}},
      {"|", {""}},
      {"游戏|加速", {"游戏", "加速"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(common::SplitText(c.text, '|'), c.tokens);
  }
  // Joining does not always undo splitting: "a" and "a|" both split to {"a"}, so a final separator
  // is lost.
  EXPECT_EQ(common::JoinText({"c", "b", "a"}, "|"), "c|b|a");
  EXPECT_EQ(common::JoinText({}, "|"), "");
}

// Values past the int range stop at its ends, so 99999999999 reads as 2147483647. Leading zeros do
// not mean octal: "0012" is 12.
TEST(ReadNumber, ReadsLikeAtoi) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"", 0},      {"12", 12},  {"  7x", 7},           {"-3", -3},          {"+4", 4},
               {"x1", 0},    {"0012", 12}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(common::ReadNumber(c.text), c.value);
  }
}

TEST(Utf8DocumentToAnsi, TrimsConvertsAndDropsTheFirstCharacter) {
  // The third case fixes the order: if the first character were dropped before trimming, a blank
  // would go and the mark would stay. Its literal is split after \xBF because a following "a"
  // would be read as part of the hex escape. The Chinese case needs its expected literal encoded
  // as GBK in the built test.
  struct Case {
    const char* name;
    std::string document;
    std::string text;
  } cases[] = {
      {"byte-order mark dropped", "\xEF\xBB\xBF<games/>", "<games/>"},
      {"without a mark the first character goes", "<games/>", "games/>"},
      {"white space trimmed first", " \r\n\xEF\xBB\xBF" "a\r\n", "a"},
      {"Chinese becomes GBK", "\xEF\xBB\xBF\xE5\x8A\xA0\xE9\x80\x9F", "加速"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(common::Utf8DocumentToAnsi(c.document), c.text);
  }
}

}  // namespace

namespace {

// In GBK the second byte of a character can be 0x5C, the code of the backslash. The bytes 'a',
// '\', D5, 5C therefore give 1, not 3.
TEST(LastPathSeparatorTest, TrailBytesAreNotSeparators) {
  struct Case {
    std::string path;
    std::size_t at;
  } cases[] = {
      {"C:\\a\\b", 4},
      {"a/b\\", 3},
      {"plain", std::string::npos},
      {"a\\\xD5\x5C", 1},  // 誠 ends the path: its trail byte is no separator
      {"\xD5\x5C/x", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(common::LastPathSeparator(c.path), c.at);
  }
}

}  // namespace
