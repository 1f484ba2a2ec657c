// Any text deciphers without harm to at most what the framing can announce, and any short
// plain text survives a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/enciphered_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (core::DecipherText(text).size() > 254) std::abort();
  if (size <= core::kMaxEncipheredPlainBytes) {
    if (core::DecipherText(core::EncipherText(text)) != text) {
      // Only a last byte that opens a two-byte character may be cut away.
      bool halfCharacter = size == core::kMaxEncipheredPlainBytes && static_cast<unsigned char>(text.back()) >= 0x81;
      if (!halfCharacter) std::abort();
    }
  }
  return 0;
}
