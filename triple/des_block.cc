#include "des_block.h"

#include <array>
#include <bit>
#include <cstdint>

#include "des_permute.h"
#include "des_standard.h"

namespace triple::des {
namespace {

// S-box and P merged: entry i of table b is S-box b's output for the 6-bit input i, already
// moved by P to where it lands in f's result, so f is eight look-ups ORed together.
constexpr auto kSpBoxes = [] {
  std::array<std::array<std::uint32_t, 64>, 8> tables{};
  for (int box = 0; box < 8; ++box) {
    for (int input = 0; input < 64; ++input) {
      // The outer two bits of the input pick the row, the middle four the column.
      const int row = ((input >> 4) & 2) | (input & 1);
      const int column = (input >> 1) & 0xF;
      const std::uint64_t output = kSBoxes[box][16 * row + column];
      tables[box][input] =
          static_cast<std::uint32_t>(Permute(output << (28 - 4 * box), 32, kPermutation));
    }
  }
  return tables;
}();

// E needs no table: each S-box reads six neighbouring bits of R (wrapping around), so two
// rotations of R put all eight groups in Subkey layout. The two high bits of each byte are
// left over; each look-up masks them off.
constexpr std::uint32_t OddGroups(std::uint32_t right) { return std::rotr(right, 3); }
constexpr std::uint32_t EvenGroups(std::uint32_t right) { return std::rotl(right, 1); }

constexpr bool RotationsMatchExpansion() {
  // E copies bits, so it is fixed by where it sends each single bit of R.
  for (int bit = 0; bit < 32; ++bit) {
    const std::uint32_t right = std::uint32_t{1} << bit;
    const Subkey expanded = SubkeyFromBits(Permute(right, 32, kExpansion));
    if ((OddGroups(right) & kGroupBits) != expanded.odd ||
        (EvenGroups(right) & kGroupBits) != expanded.even) {
      return false;
    }
  }
  return true;
}
static_assert(RotationsMatchExpansion());

std::uint32_t Feistel(std::uint32_t right, const Subkey& subkey) {
  const std::uint32_t odd = OddGroups(right) ^ subkey.odd;
  const std::uint32_t even = EvenGroups(right) ^ subkey.even;
  return kSpBoxes[0][(odd >> 24) & 0x3F] | kSpBoxes[2][(odd >> 16) & 0x3F] |
         kSpBoxes[4][(odd >> 8) & 0x3F] | kSpBoxes[6][odd & 0x3F] |
         kSpBoxes[1][(even >> 24) & 0x3F] | kSpBoxes[3][(even >> 16) & 0x3F] |
         kSpBoxes[5][(even >> 8) & 0x3F] | kSpBoxes[7][even & 0x3F];
}

// Exchanges the bits of `b` under `mask` with the bits of `a` under `mask << shift`.
constexpr void SwapMove(std::uint32_t& a, std::uint32_t& b, int shift, std::uint32_t mask) {
  const std::uint32_t moved = ((a >> shift) ^ b) & mask;
  b ^= moved;
  a ^= moved << shift;
}

// IP as five exchanges of bit groups between the halves instead of 64 single-bit moves.
constexpr void ApplyInitialPermutation(std::uint32_t& left, std::uint32_t& right) {
  SwapMove(left, right, 4, 0x0F0F0F0F);
  SwapMove(left, right, 16, 0x0000FFFF);
  SwapMove(right, left, 2, 0x33333333);
  SwapMove(right, left, 8, 0x00FF00FF);
  SwapMove(left, right, 1, 0x55555555);
}

// FP undoes IP: the same exchanges in reverse order, each being its own inverse.
constexpr void ApplyFinalPermutation(std::uint32_t& left, std::uint32_t& right) {
  SwapMove(left, right, 1, 0x55555555);
  SwapMove(right, left, 8, 0x00FF00FF);
  SwapMove(right, left, 2, 0x33333333);
  SwapMove(left, right, 16, 0x0000FFFF);
  SwapMove(left, right, 4, 0x0F0F0F0F);
}

// A permutation of bits is fixed by where it sends each single bit, so 64 blocks prove the
// exchanges equal to the standard's tables.
template <typename Exchanges>
constexpr bool MatchesTable(Exchanges exchanges, const std::array<std::uint8_t, 64>& table) {
  for (int bit = 0; bit < 64; ++bit) {
    const std::uint64_t block = std::uint64_t{1} << bit;
    auto left = static_cast<std::uint32_t>(block >> 32);
    auto right = static_cast<std::uint32_t>(block);
    exchanges(left, right);
    if (((std::uint64_t{left} << 32) | right) != Permute(block, 64, table)) {
      return false;
    }
  }
  return true;
}
static_assert(MatchesTable(ApplyInitialPermutation, kInitialPermutation));
static_assert(MatchesTable(ApplyFinalPermutation, kFinalPermutation));

std::uint32_t LoadHighByteFirst(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

void StoreHighByteFirst(std::uint32_t word, unsigned char* bytes) {
  bytes[0] = static_cast<unsigned char>(word >> 24);
  bytes[1] = static_cast<unsigned char>(word >> 16);
  bytes[2] = static_cast<unsigned char>(word >> 8);
  bytes[3] = static_cast<unsigned char>(word);
}

}  // namespace

Halves InitialPermutation(const unsigned char* block) {
  Halves halves{LoadHighByteFirst(block), LoadHighByteFirst(block + 4)};
  ApplyInitialPermutation(halves.left, halves.right);
  return halves;
}

void FinalPermutation(Halves halves, unsigned char* block) {
  ApplyFinalPermutation(halves.left, halves.right);
  StoreHighByteFirst(halves.left, block);
  StoreHighByteFirst(halves.right, block + 4);
}

void RunRounds(Halves& halves, const KeySchedule& schedule) {
  std::uint32_t left = halves.left;
  std::uint32_t right = halves.right;
  // Two rounds a step, so the halves trade roles instead of being swapped each round.
  for (int round = 0; round < kRounds; round += 2) {
    left ^= Feistel(right, schedule[round]);
    right ^= Feistel(left, schedule[round + 1]);
  }
  halves = {right, left};
}

}  // namespace triple::des
