// The system's Triple-DES entry, loaded at run time from "KestroTriple.dll" as every module
// of the system reaches it, and the electronic-code-book walks over it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace common {

using TripleDesEntry = int (*)(const unsigned char* key, const unsigned char* in,
                               unsigned char* out, int encrypt);

using CipherKey = std::array<unsigned char, 16>;

// The entry of the cipher library, loaded once per module and kept for the process's life;
// null when the library or its export is missing.
TripleDesEntry LoadTripleDes();

// Sixteen key bytes from 32 hexadecimal digits (upper-cased first; missing digits read 0).
CipherKey KeyFromHex(std::string_view digits);

// The system key of the build settings.
const CipherKey& SystemKey();

// Enciphers or deciphers every 8-byte block on its own; a final partial block is treated
// as if padded with zero bytes, so the result is a whole number of blocks. Without an
// entry the result is empty.
std::string CipherBlocks(TripleDesEntry entry, const CipherKey& key, std::string_view bytes,
                         bool encrypt);

// One line of an enciphered address list: hexadecimal digits (an odd last digit and a
// carriage return ignored), deciphered block by block, as text up to the first zero byte.
std::string DecipherListLine(TripleDesEntry entry, const CipherKey& key, std::string_view line);

}  // namespace common
