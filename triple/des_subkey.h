// A round's subkey laid out the way the round function consumes it.
#pragma once

#include <array>
#include <cstdint>

#include "des_standard.h"

namespace triple::des {

// The 48 subkey bits as eight 6-bit groups, one per S-box, each in the low six bits of a
// byte: the groups of S1, S3, S5, S7 in `odd` and those of S2, S4, S6, S8 in `even`, the
// lower-numbered box in the higher byte. The round spreads the right half into the same
// layout, so the key mixes in with two XORs.
struct Subkey {
  std::uint32_t odd;
  std::uint32_t even;
};

// The low six bits of every byte: where the groups sit.
inline constexpr std::uint32_t kGroupBits = 0x3F3F3F3F;

// The sixteen subkeys in the order the rounds use them.
using KeySchedule = std::array<Subkey, kRounds>;

// The layout above for 48 bits numbered as the standard numbers them (bit 1 highest).
constexpr Subkey SubkeyFromBits(std::uint64_t bits) {
  Subkey subkey{};
  for (int box = 0; box < 8; ++box) {
    const auto group = static_cast<std::uint32_t>((bits >> (42 - 6 * box)) & 0x3F);
    std::uint32_t& word = box % 2 == 0 ? subkey.odd : subkey.even;
    word |= group << (24 - 8 * (box / 2));
  }
  return subkey;
}

}  // namespace triple::des
