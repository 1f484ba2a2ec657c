// Triple-DES blocks per second through the entry loaded from "KestroTriple.dll" by name, one
// block a call with the key passed each time, as the system calls it. Prints the best of a
// few rounds; the same program runs on every host the library is built for.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "common/triple_des.h"

int main() {
  common::TripleDesEntry entry = common::LoadTripleDes();
  if (entry == nullptr) {
    std::puts("KestroTriple.dll or its TripleDes export is missing");
    return 1;
  }
  const common::CipherKey& key = common::SystemKey();
  unsigned char block[8] = {0x31, 0x2E, 0x32, 0x2E, 0x33, 0x2E, 0x30, 0x20};
  constexpr int kBlocksPerRound = 200000;
  double best = 0;
  for (int round = 0; round < 5; ++round) {
    auto start = std::chrono::steady_clock::now();
    // Each call enciphers the last call's result, so none can be skipped or overlapped.
    for (int i = 0; i < kBlocksPerRound; ++i) entry(key.data(), block, block, 1);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::max(best, kBlocksPerRound / took.count());
  }
  std::printf("TripleDes: %.0f blocks/s (last block %02X%02X)\n", best, block[0], block[1]);
  return 0;
}
