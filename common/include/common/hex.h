// Hexadecimal digits ⇄ bytes, two digits a byte, high digit first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Upper-case digits of the bytes.
std::string BytesToHex(std::string_view bytes);

// Bytes of the digits, without validation: lower case reads as upper case, any other
// character reads as 0, and an odd last digit is ignored.
std::string HexToBytes(std::string_view digits);

}  // namespace common
