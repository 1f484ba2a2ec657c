/*
 * Checks the backend's text conversions on literal inputs, with no window or display: ANSI bytes
 * to character codes, code points to UTF-16, and text cut to a fixed field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/win32_text.h"

namespace {

using namespace ui::win32_backend;

TEST(Win32TextTest, AnsiCharactersTakeTwoByteCharactersWhole) {
  struct Case {
    const char* what;
    std::string ansi;
    std::vector<std::uintptr_t> characters;
  };
  const Case cases[] = {
      {"plain letters", "ab", {'a', 'b'}},
      {"a Chinese character (GBK D6D0) then a letter", "\xD6\xD0" "a", {0xD6D0, 'a'}},
      {"a trail byte that looks like a backslash", "\x81\x5C", {0x815C}},
      {"a lead byte at the very end", "a\xD6", {'a', 0xD6}},
      {"nothing", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AnsiCharacters(c.ansi), c.characters);
  }
}

TEST(Win32TextTest, CodePointsBecomeUnitsAndNonCharactersNothing) {
  EXPECT_EQ(Utf16Of(U'A'), u"A");
  EXPECT_EQ(Utf16Of(0x4E2D), u"\u4E2D");
  // Above 0xFFFF a pair is needed: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits 0x3D and
  // lower ten 0x200 give 0xD83D and 0xDE00.
  EXPECT_EQ(Utf16Of(0x1F600), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16Of(0xD800), u"");
  EXPECT_EQ(Utf16Of(0x110000), u"");
}

TEST(Win32TextTest, AFixedFieldTakesWhatFitsWithItsZero) {
  EXPECT_EQ(Utf16Within("abc", 4), u"abc");
  // The terminating zero takes one of the four units, so the fourth letter is dropped.
  EXPECT_EQ(Utf16Within("abcd", 4), u"abc");
  // 中文 in GBK: two UTF-16 units.
  EXPECT_EQ(Utf16Within("\xD6\xD0\xCE\xC4" "x", 3), u"\u4E2D\u6587");
  EXPECT_EQ(Utf16Within("abc", 0), u"");
}

}  // namespace
