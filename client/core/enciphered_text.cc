#include "core/enciphered_text.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/hex.h"
#include "common/triple_des.h"
#include "platform/ansi.h"

namespace core {
namespace {

constexpr size_t kBlockDigits = 16;
// The most digits a frame may announce: readers hold at most 512 digits with the three of
// the length in front.
constexpr unsigned kMaxAnnouncedDigits = 509;

// The longest prefix of `text` within `limit` bytes that does not split a two-byte character.
std::string_view WholeCharacterPrefix(std::string_view text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    size_t width = platform::ansi::IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + width > limit) break;
    end += width;
  }
  return text.substr(0, std::min(end, text.size()));
}

std::string Cipher(std::string_view bytes, bool encrypt) {
  return common::CipherBlocks(common::LoadTripleDes(), common::SystemKey(), bytes, encrypt);
}

}  // namespace

std::string EncipherText(std::string_view plain) {
  plain = WholeCharacterPrefix(plain, kMaxEncipheredPlainBytes);
  char length[4];
  std::snprintf(length, sizeof length, "%03x", static_cast<unsigned>(plain.size() * 2));
  std::string digits = length + common::BytesToHex(plain);
  digits.append(kBlockDigits - digits.size() % kBlockDigits, 'F');
  return common::BytesToHex(Cipher(common::HexToBytes(digits), true));
}

std::string DecipherText(std::string_view enciphered) {
  std::string digits = common::BytesToHex(Cipher(common::HexToBytes(enciphered), false));
  if (digits.size() < 3) return {};
  unsigned announced = static_cast<unsigned>(std::stoul(digits.substr(0, 3), nullptr, 16));
  if (announced > kMaxAnnouncedDigits) return {};
  return common::HexToBytes(std::string_view(digits).substr(3, announced));
}

}  // namespace core
