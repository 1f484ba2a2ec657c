// The carrier list reader on arbitrary bytes. The input's first line is the user's address,
// the rest the list; the list is read once as a hostile hand wrote it and once with its lines
// enciphered as the list tool does, so that the reader sees the plain entries the fuzzer
// shapes. Every entry of the rest is also read as a range and as a carrier on its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "carrier_list.h"
#include "common/hex.h"
#include "common/text.h"
#include "common/triple_des.h"

namespace {

// "%03d" of an int: at most an optional sign and ten digits.
bool IsAddressKey(std::string_view key) {
  const auto parts = common::SplitText(key, '.');
  if (parts.size() != 4 || key.back() == '.') return false;
  for (const std::string& part : parts) {
    if (part.size() < 3 || part.size() > 11) return false;
  }
  return true;
}

void CheckCode(const std::optional<std::string>& code) {
  if (code && *code != "349" && *code != "350" && *code != "351") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t firstEnd = text.find('\n');
  const std::string key = catalogue::UserAddressKey(text.substr(0, firstEnd));
  if (!IsAddressKey(key)) std::abort();
  const std::string_view list = firstEnd == std::string_view::npos ? std::string_view() : text.substr(firstEnd + 1);

  for (const std::string& entry : common::SplitText(list, '\n')) {
    if (catalogue::CarrierNameOf(entry).size() > catalogue::kMaxEntryField) std::abort();
    if (auto bounds = catalogue::BoundsOfRange(entry)) {
      if (bounds->low.empty() || bounds->high.empty() || bounds->low.size() > 47 || bounds->high.size() > 47) std::abort();
    }
  }

  common::TripleDesEntry entry = common::LoadTripleDes();
  if (entry == nullptr) std::abort();  // the cipher library is missing beside the harness
  CheckCode(catalogue::CodeFromList(list, key, entry, common::SystemKey()));
  std::string enciphered;
  for (const std::string& line : common::SplitText(list, '\n')) {
    enciphered += common::BytesToHex(common::CipherBlocks(entry, common::SystemKey(), line, true)) + "\n";
  }
  CheckCode(catalogue::CodeFromList(enciphered, key, entry, common::SystemKey()));
  return 0;
}
