// DES on one block held as two 32-bit halves: the permutations at either end and the
// sixteen rounds between them.
#pragma once

#include <cstdint>

#include "des_subkey.h"

namespace triple::des {

struct Halves {
  std::uint32_t left = 0;
  std::uint32_t right = 0;
};

// Reads the 8 bytes of `block` and applies IP; L0 and R0 come back.
Halves InitialPermutation(const unsigned char* block);

// Applies FP to the halves a pass left behind and writes the 8 bytes of `block`.
void FinalPermutation(Halves halves, unsigned char* block);

// One pass of sixteen rounds. It leaves R16 and L16 in left and right: the order FP
// expects, and also the L0 and R0 of a following pass, since that pass's IP would undo the
// FP between them.
void RunRounds(Halves& halves, const KeySchedule& schedule);

}  // namespace triple::des
