/*
 * Checks the hexadecimal conversions over every byte value and over malformed digits.
 */
#include "common/hex.h"

#include <gtest/gtest.h>

namespace {

TEST(Hex, BytesRoundTripAsUpperCaseDigits) {
  std::string all;
  // The 256 values include zero and those above 0x7F, so a sign or terminator slip would show in
  // the 512 digits.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string digits = common::BytesToHex(all);
  EXPECT_EQ(digits.substr(0, 8), "00010203");
  EXPECT_EQ(digits.substr(digits.size() - 4), "FEFF");
  EXPECT_EQ(common::HexToBytes(digits), all);
}

TEST(Hex, ReadsAnyTextWithoutValidation) {
  // The expected bytes are a std::string because "zz" must give one zero byte, which only a
  // counted constructor can hold; a plain literal would end there.
  struct Case {
    const char* digits;
    std::string bytes;
  } cases[] = {
      {"abcd", "\xAB\xCD"},
      {"ABC", "\xAB"},
      {"G1", "\x01"},
      {"zz", std::string(1, '\0')},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(common::HexToBytes(c.digits), c.bytes);
  }
}

}  // namespace
