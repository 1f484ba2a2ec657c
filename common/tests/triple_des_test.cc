/*
 * Runs the Triple-DES helpers on the real library entry, from key parsing through block walks to
 * whole list lines, which need both. Tests that encipher assert the entry first, since without one
 * CipherBlocks returns an empty string and comparing two empty results would pass.
 */
#include "common/triple_des.h"

#include <gtest/gtest.h>

#include "common/hex.h"

namespace {

using common::CipherBlocks;
using common::KeyFromHex;

// GoogleTest builds a new fixture for each test, so the entry is requested again every time and
// the key starts out the same.
class TripleDesEntryTest : public ::testing::Test {
 protected:
  common::TripleDesEntry entry_ = common::LoadTripleDes();
  common::CipherKey key_ = KeyFromHex("0123456789ABCDEF23456789ABCDEF01");
};

TEST_F(TripleDesEntryTest, TheLibraryIsFoundByItsSystemName) {
  ASSERT_NE(entry_, nullptr);
  EXPECT_EQ(common::LoadTripleDes(), entry_) << "loaded once, kept for the process";
}

TEST_F(TripleDesEntryTest, KeysComeFromDigitsInEitherCase) {
  EXPECT_EQ(KeyFromHex("4b7a51e09fd2c86e0d3f7a9154be26c8"), KeyFromHex("4B7A51E09FD2C86E0D3F7A9154BE26C8"));
  // Passes only while the build's default key is this one and no environment override is set.
  EXPECT_EQ(common::SystemKey(), KeyFromHex("4B7A51E09FD2C86E0D3F7A9154BE26C8"));
  common::CipherKey shortKey = KeyFromHex("FF");
  EXPECT_EQ(shortKey[0], 0xFF);
  EXPECT_EQ(shortKey[1], 0x00);
}

TEST_F(TripleDesEntryTest, BlocksAreIndependentAndAPartialBlockIsZeroPadded) {
  ASSERT_NE(entry_, nullptr);
  std::string block(8, 'k');
  std::string twice = CipherBlocks(entry_, key_, block + block, true);
  ASSERT_EQ(twice.size(), 16u);
  EXPECT_EQ(twice.substr(0, 8), twice.substr(8)) << "electronic code book, no chaining";
  // The explicit length of 8 keeps the zero bytes, which a plain literal would lose.
  EXPECT_EQ(CipherBlocks(entry_, key_, "abc", true),
            CipherBlocks(entry_, key_, std::string("abc\0\0\0\0\0", 8), true));
  // Twelve bytes fill two blocks. Deciphering cannot tell padding from text, so the four zero
  // bytes stay in the result.
  EXPECT_EQ(CipherBlocks(entry_, key_, CipherBlocks(entry_, key_, "twelve bytes", true), false),
            std::string("twelve bytes\0\0\0\0", 16));
  EXPECT_EQ(CipherBlocks(nullptr, key_, "abc", true), "") << "no cipher, no text";
}

TEST_F(TripleDesEntryTest, ListLinesDecipherToTheirText) {
  ASSERT_NE(entry_, nullptr);
  // The 21 characters are padded to 24 bytes, giving 48 digits. After deciphering, the first of
  // the three zero bytes ends the text.
  std::string line = common::BytesToHex(CipherBlocks(entry_, key_, "1.2.3.0 255.255.255.0", true));
  EXPECT_EQ(common::DecipherListLine(entry_, key_, line), "1.2.3.0 255.255.255.0");
  EXPECT_EQ(common::DecipherListLine(entry_, key_, line + "\r"), "1.2.3.0 255.255.255.0");
  EXPECT_EQ(common::DecipherListLine(entry_, key_, line + "A"), "1.2.3.0 255.255.255.0")
      << "an odd trailing digit is ignored";
  EXPECT_EQ(common::DecipherListLine(entry_, key_, ""), "");
}

}  // namespace
