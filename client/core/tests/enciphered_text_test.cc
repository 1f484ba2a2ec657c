/*
 * Pins down the format of enciphered texts by looking at the frame under the cipher as well as by
 * round trips. A frame is three hex digits giving the number of text digits, then the text's bytes
 * in hex, then F up to a whole 16-digit block. Frame undoes the cipher to show what EncipherText
 * built, and EncipherDigits enciphers handmade frames to feed DecipherText.
 */
#include "core/enciphered_text.h"

#include <gtest/gtest.h>

#include "common/hex.h"
#include "common/triple_des.h"

namespace {

using core::DecipherText;
using core::EncipherText;

// The framed digits of an enciphered text, before the cipher.
std::string Frame(const std::string& enciphered) {
  return common::BytesToHex(common::CipherBlocks(common::LoadTripleDes(), common::SystemKey(),
                                                 common::HexToBytes(enciphered), false));
}

// The digits must fill whole 16-digit blocks, as the cipher works on 8 bytes at a time.
std::string EncipherDigits(const std::string& digits) {
  return common::BytesToHex(common::CipherBlocks(common::LoadTripleDes(), common::SystemKey(),
                                                 common::HexToBytes(digits), true));
}

// "abc" is 6 digits, so the frame is 006, 616263 and seven F to reach 16.
TEST(EncipheredText, FramesTheLengthTheBytesAndThePadding) {
  EXPECT_EQ(Frame(EncipherText("abc")), "006616263FFFFFFF");
  EXPECT_EQ(Frame(EncipherText("")), "000FFFFFFFFFFFFF");
  EXPECT_EQ(Frame(EncipherText("abcdef")), "00C616263646566F") << "one F is enough";
  EXPECT_EQ(Frame(EncipherText("abcdefg")), "00E61626364656667FFFFFFFFFFFFFFF");
}

TEST(EncipheredText, SizesFollowTheFraming) {
  // Digits are 3 plus two per byte, rounded up to 16: 46 bytes need 95 and fit 96, while 47 need
  // 97 and take 112.
  struct Case {
    std::string plain;
    size_t digits;
  } cases[] = {
      {"", 16},  {"0", 16},  {"1", 16},  {"userdata", 32},
      {std::string(46, 'p'), 96},  {std::string(47, 'p'), 112},
      {std::string(103, 'p'), 224}, {std::string(246, 'p'), 496},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain.size());
    std::string enciphered = EncipherText(c.plain);
    EXPECT_EQ(enciphered.size(), c.digits);
    EXPECT_EQ(enciphered.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(DecipherText(enciphered), c.plain);
  }
}

TEST(EncipheredText, RoundTripsAnsiTexts) {
  const std::string texts[] = {"account", "加速模式", "宽带运营", "p@ss w0rd&#%", "a|b|c", "用户名" + std::string(90, 'x')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(DecipherText(EncipherText(text)), text);
    EXPECT_EQ(EncipherText(text), EncipherText(text)) << "the same text always enciphers the same";
  }
}

TEST(EncipheredText, OverlongTextIsCutAtAWholeCharacter) {
  std::string chinese;
  while (chinese.size() < 300) chinese += "游";
  // One leading byte shifts the two-byte characters, so the cut at 246 falls inside one: 1 + 122 *
  // 2 = 245 bytes remain.
  std::string odd = "x" + chinese;
  EXPECT_EQ(DecipherText(EncipherText(chinese)), chinese.substr(0, 246));
  EXPECT_EQ(DecipherText(EncipherText(odd)), odd.substr(0, 245)) << "no half character at the end";
}

TEST(EncipheredText, AnyDigitsDecipherWithoutHarm) {
  std::string enciphered = EncipherText("userdata");
  std::string lower;
  // tolower is undefined for negative values, hence the cast to unsigned char first.
  for (char c : enciphered) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(DecipherText(lower), "userdata") << "lower-case digits read as upper case";

  const std::string garbage[] = {"", "1", "ABC", "zzzz-not-hex", "0", enciphered.substr(0, 15),
                                 std::string(1001, 'F'), "plain text never enciphered"};
  for (const std::string& text : garbage) {
    SCOPED_TRACE(text);
    std::string plain = DecipherText(text);
    // 254 bytes are 508 digits, the longest length the last test still sees accepted.
    EXPECT_LE(plain.size(), 254u);
  }
  EXPECT_EQ(DecipherText(""), "");
}

TEST(EncipheredText, AFrameAnnouncingTooMuchReadsEmpty) {
  // The announced length is 0x1FE = 510, and the whole text is refused rather than shortened.
  EXPECT_EQ(DecipherText(EncipherDigits("1FE" + std::string(13, 'A'))), "") << "510 digits announced";
  // Thirteen digits follow the length, which makes six whole bytes; the odd last digit is dropped.
  EXPECT_EQ(DecipherText(EncipherDigits("1FC" + std::string(13, 'A'))), std::string(6, '\xAA'))
      << "508 digits announced, only what is there is read";
}

}  // namespace
