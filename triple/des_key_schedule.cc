#include "des_key_schedule.h"

#include <array>
#include <cstdint>

#include "des_permute.h"
#include "des_standard.h"

namespace triple::des {
namespace {

constexpr int kHalfBits = 28;
constexpr std::uint32_t kHalfMask = (std::uint32_t{1} << kHalfBits) - 1;

// PC-1 one key byte at a time: the table of byte b sends the byte's seven key bits (its
// parity bit shifted out) to their places in C (bits 55..28) and D (bits 27..0), so the
// whole choice is eight look-ups.
constexpr auto kChoice1ByByte = [] {
  std::array<std::array<std::uint64_t, 128>, 8> tables{};
  for (int byte = 0; byte < 8; ++byte) {
    for (std::uint64_t key_bits = 0; key_bits < 128; ++key_bits) {
      const std::uint64_t key = (key_bits << 1) << (8 * (7 - byte));
      tables[byte][key_bits] = Permute(key, 64, kPermutedChoice1);
    }
  }
  return tables;
}();

// PC-2 seven bits at a time: C and D read as 56 bits are cut into eight slices, and the
// table of a slice holds the subkey bits that slice supplies, already in Subkey layout.
constexpr int kSliceBits = 7;
constexpr std::uint32_t kSliceMask = (1u << kSliceBits) - 1;

constexpr auto kChoice2BySlice = [] {
  std::array<std::array<Subkey, 128>, 8> tables{};
  for (int slice = 0; slice < 8; ++slice) {
    for (std::uint64_t slice_bits = 0; slice_bits < 128; ++slice_bits) {
      const std::uint64_t halves = slice_bits << (56 - kSliceBits * (slice + 1));
      tables[slice][slice_bits] = SubkeyFromBits(Permute(halves, 56, kPermutedChoice2));
    }
  }
  return tables;
}();

constexpr std::uint32_t RotateHalf(std::uint32_t half, int shift) {
  return ((half << shift) | (half >> (kHalfBits - shift))) & kHalfMask;
}

Subkey operator|(Subkey a, Subkey b) { return {a.odd | b.odd, a.even | b.even}; }

// Slices 0..3 are C from its high end, 4..7 are D; written out so every shift is a constant.
Subkey ChooseSubkey(std::uint32_t c, std::uint32_t d) {
  const auto& slices = kChoice2BySlice;
  return slices[0][c >> (3 * kSliceBits)] | slices[1][(c >> (2 * kSliceBits)) & kSliceMask] |
         slices[2][(c >> kSliceBits) & kSliceMask] | slices[3][c & kSliceMask] |
         slices[4][d >> (3 * kSliceBits)] | slices[5][(d >> (2 * kSliceBits)) & kSliceMask] |
         slices[6][(d >> kSliceBits) & kSliceMask] | slices[7][d & kSliceMask];
}

}  // namespace

KeySchedule ScheduleKey(const unsigned char* key, Direction direction) {
  std::uint64_t halves = 0;
  for (int byte = 0; byte < 8; ++byte) {
    halves |= kChoice1ByByte[byte][key[byte] >> 1];
  }
  auto c = static_cast<std::uint32_t>(halves >> kHalfBits);
  auto d = static_cast<std::uint32_t>(halves) & kHalfMask;

  KeySchedule schedule;
  for (int round = 0; round < kRounds; ++round) {
    c = RotateHalf(c, kKeyShifts[round]);
    d = RotateHalf(d, kKeyShifts[round]);
    const int slot = direction == Direction::kEncipher ? round : kRounds - 1 - round;
    schedule[slot] = ChooseSubkey(c, d);
  }
  return schedule;
}

}  // namespace triple::des
