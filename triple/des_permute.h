// Moving bits by a table of the standard, one bit at a time. Only compile-time work uses it:
// deriving the look-up tables and proving the fast forms equal to the standard's tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace triple::des {

// Bit i of the result (counting from 1 at its most significant of table.size() bits) is
// bit table[i - 1] of `in` (counting from 1 at its most significant of `in_bits` bits).
template <std::size_t N>
constexpr std::uint64_t Permute(std::uint64_t in, int in_bits,
                                const std::array<std::uint8_t, N>& table) {
  std::uint64_t out = 0;
  for (const std::uint8_t position : table) {
    out = (out << 1) | ((in >> (in_bits - position)) & 1);
  }
  return out;
}

}  // namespace triple::des
