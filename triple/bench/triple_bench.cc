// Speed of the cipher as the system uses it: one block per call with the key passed every
// time, and an enciphered address list deciphered line by line.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "common/hex.h"
#include "common/triple_des.h"
#include "triple/triple_des.h"

namespace {

constexpr std::size_t kListBytes = std::size_t{1} << 20;

void BM_TripleDesBlock(benchmark::State& state) {
  const common::CipherKey& key = common::SystemKey();
  unsigned char block[8] = {0x31, 0x2E, 0x32, 0x2E, 0x33, 0x2E, 0x30, 0x20};
  for (auto _ : state) {
    // Each call enciphers the last call's result, so none can be skipped or overlapped.
    TripleDes(key.data(), block, block, 1);
    benchmark::DoNotOptimize(block);
  }
  state.counters["blocks_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TripleDesBlock);

std::string AddressEntry(int n) {
  return "10." + std::to_string((n >> 8) & 0xFF) + "." + std::to_string(n & 0xFF) +
         ".0 255.255.255.0 " + std::to_string(n % 10);
}

// At least 1 MiB of enciphered list: one entry a line in upper-case hexadecimal, each
// line ending in CR LF as the list files do.
std::string EncipheredAddressList(const common::CipherKey& key) {
  std::string list;
  for (int n = 0; list.size() < kListBytes; ++n) {
    list += common::BytesToHex(common::CipherBlocks(&TripleDes, key, AddressEntry(n), true));
    list += "\r\n";
  }
  return list;
}

void BM_DecipherAddressList(benchmark::State& state) {
  const common::CipherKey& key = common::SystemKey();
  const std::string list = EncipheredAddressList(key);
  const std::string_view first_line(list.data(), list.find('\n'));
  if (common::DecipherListLine(&TripleDes, key, first_line) != AddressEntry(0)) {
    state.SkipWithError("the list does not decipher to its entries");
    return;
  }

  std::size_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string entry = common::DecipherListLine(&TripleDes, key, rest.substr(0, end));
      benchmark::DoNotOptimize(entry);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      ++lines;
    }
  }
  state.counters["list_bytes"] = static_cast<double>(list.size());
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_DecipherAddressList)->Unit(benchmark::kMillisecond);

}  // namespace
