/*
 * Checks the conversions between the build's GBK narrow strings, UTF-8 and UTF-16. The expected
 * UTF-8 is written as byte escapes, so it does not depend on how the compiler encodes literals,
 * whereas the plain Chinese literals do.
 */
#include "platform/ansi.h"

#include <gtest/gtest.h>

namespace {

using platform::ansi::FromUtf16;
using platform::ansi::FromUtf8;
using platform::ansi::ToUtf16;
using platform::ansi::ToUtf8;

struct Sample {
  const char* ansi;  // a narrow literal: GBK bytes in this build
  const char* utf8;
};

TEST(Ansi, ConvertsBothWaysExactly) {
  const Sample samples[] = {
      {"", ""},
      {"Kestro 3.0", "Kestro 3.0"},
      {"加速模式", "\xE5\x8A\xA0\xE9\x80\x9F\xE6\xA8\xA1\xE5\xBC\x8F"},
      {"连接超时 (Entry:Kestro)", "\xE8\xBF\x9E\xE6\x8E\xA5\xE8\xB6\x85\xE6\x97\xB6 (Entry:Kestro)"},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.utf8);
    EXPECT_EQ(ToUtf8(s.ansi), s.utf8);
    EXPECT_EQ(FromUtf8(s.utf8), s.ansi);
    EXPECT_EQ(FromUtf16(ToUtf16(s.ansi)), s.ansi);
  }
}

TEST(Ansi, GbkBytesAreTheCodePage936Ones) {
  // Pins the literal encoding itself: were it not GBK, the samples above would be testing the
  // wrong bytes.
  EXPECT_EQ(std::string("加"), "\xBC\xD3");
  EXPECT_EQ(ToUtf16("加"), u"\u52A0");
}

TEST(Ansi, WhatCannotBeConvertedBecomesAReplacement) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // One bad sequence gives one '?', whatever its length: four bytes for the emoji, two for the
  // cut-off E5 8A.
  const Case toAnsi[] = {
      {"emoji has no GBK form", "a\xF0\x9F\x98\x80z", "a?z"},
      {"invalid UTF-8 byte", "a\xFFz", "a?z"},
      {"truncated sequence at the end", "ab\xE5\x8A", "ab?"},
  };
  for (const Case& c : toAnsi) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromUtf8(c.in), c.out);
  }
  EXPECT_EQ(ToUtf8(std::string("ab\xBC")), "ab\xEF\xBF\xBD") << "a lead byte without its trail byte";
}

TEST(Ansi, LeadBytesOpenTwoByteCharacters) {
  EXPECT_FALSE(platform::ansi::IsLeadByte('\\'));
  // 0x81 and 0xFE are the ends of the lead range, so their outer neighbours must fail.
  EXPECT_FALSE(platform::ansi::IsLeadByte(0x80));
  EXPECT_TRUE(platform::ansi::IsLeadByte(0x81));
  EXPECT_TRUE(platform::ansi::IsLeadByte(0xFE));
  EXPECT_FALSE(platform::ansi::IsLeadByte(0xFF));
}

}  // namespace
