/*
 * Runs text through a triple DES routine looked up in a library, eight bytes at a time, each block
 * on its own. A key comes from hex digits, and a list line is turned from hex to bytes, deciphered
 * and cut at its padding. The entry point and the system key are each fetched once, on first use,
 * and kept for the process.
 */
#include "common/triple_des.h"

#include "common/build_settings.h"
#include "common/hex.h"
#include "platform/library.h"

namespace common {

TripleDesEntry LoadTripleDes() {
  static const TripleDesEntry entry = reinterpret_cast<TripleDesEntry>(
      platform::library::Find(platform::library::Load("KestroTriple.dll"), "TripleDes"));
  return entry;
}

CipherKey KeyFromHex(std::string_view digits) {
  std::string bytes = HexToBytes(digits.substr(0, 32));
  // Zeroed first, so fewer digits leave the rest of the key zero.
  CipherKey key{};
  for (size_t i = 0; i < bytes.size(); ++i) key[i] = static_cast<unsigned char>(bytes[i]);
  return key;
}

const CipherKey& SystemKey() {
  static const CipherKey key = KeyFromHex(GetBuildSetting(BuildSetting::CipherKey));
  return key;
}

std::string CipherBlocks(TripleDesEntry entry, const CipherKey& key, std::string_view bytes,
                         bool encrypt) {
  if (entry == nullptr) return {};
  // Rounded up to whole blocks: 9 bytes give 16, and 0 give 0.
  std::string result((bytes.size() + 7) / 8 * 8, '\0');
  auto* out = reinterpret_cast<unsigned char*>(result.data());
  for (size_t at = 0; at < bytes.size(); at += 8) {
    unsigned char block[8] = {};
    // The copy stops at the end of the input, so a short last block keeps its zero padding.
    bytes.substr(at, 8).copy(reinterpret_cast<char*>(block), 8);
    entry(key.data(), block, out + at, encrypt ? 1 : 0);
  }
  return result;
}

std::string DecipherListLine(TripleDesEntry entry, const CipherKey& key, std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string text = CipherBlocks(entry, key, HexToBytes(line), false);
  // Drops the zero padding; text without a zero byte is kept whole.
  return text.substr(0, text.find('\0'));
}

}  // namespace common
