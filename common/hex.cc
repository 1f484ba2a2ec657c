/*
 * Turns bytes into hexadecimal text and back by splitting each byte into two 4-bit halves and
 * joining them again; neither direction reports an error.
 */
#include "common/hex.h"

namespace common {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

unsigned DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return 0;
}

}  // namespace

std::string BytesToHex(std::string_view bytes) {
  std::string digits;
  digits.reserve(bytes.size() * 2);
  // Taken as unsigned char so that the shift yields 0 to 15 and stays inside kDigits: 0xAB gives
  // 'A', then 'B'.
  for (unsigned char byte : bytes) {
    digits += kDigits[byte >> 4];
    digits += kDigits[byte & 0x0F];
  }
  return digits;
}

std::string HexToBytes(std::string_view digits) {
  std::string bytes;
  bytes.reserve(digits.size() / 2);
  // Adding to i instead of subtracting from size() keeps an empty text from wrapping around. For
  // "ABC" the loop stops at i = 2, as 3 < 3 is false.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    bytes += static_cast<char>((DigitValue(digits[i]) << 4) | DigitValue(digits[i + 1]));
  }
  return bytes;
}

}  // namespace common
