// The enciphered form of texts in the settings file: the text is framed with its length,
// padded with F digits, enciphered block by block with the system key and written as
// upper-case hexadecimal digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The longest plain text the framing holds.
inline constexpr std::size_t kMaxEncipheredPlainBytes = 246;

// E(plain). A text longer than kMaxEncipheredPlainBytes is cut to its longest prefix of
// whole characters that fits. Empty when the cipher library is missing.
std::string EncipherText(std::string_view plain);

// The plain text of an enciphered text. Digits are not validated: anything that was never
// enciphered gives meaningless bytes, and a frame that announces more than the framing can
// hold gives the empty string.
std::string DecipherText(std::string_view enciphered);

}  // namespace core
