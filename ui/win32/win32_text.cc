#include "win32/win32_text.h"

#include "platform/ansi.h"

namespace ui::win32_backend {

std::vector<std::uintptr_t> AnsiCharacters(std::string_view ansi) {
  std::vector<std::uintptr_t> characters;
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    std::uintptr_t character = static_cast<unsigned char>(ansi[i]);
    if (platform::ansi::IsLeadByte(static_cast<unsigned char>(ansi[i])) && i + 1 < ansi.size()) {
      character = (character << 8) | static_cast<unsigned char>(ansi[++i]);
    }
    characters.push_back(character);
  }
  return characters;
}

std::u16string Utf16Of(char32_t codePoint) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
  if (codePoint < 0x10000) return {static_cast<char16_t>(codePoint)};
  const char32_t above = codePoint - 0x10000;
  return {static_cast<char16_t>(0xD800 + (above >> 10)), static_cast<char16_t>(0xDC00 + (above & 0x3FF))};
}

std::u16string Utf16Within(std::string_view ansi, std::size_t units) {
  std::u16string wide = platform::ansi::ToUtf16(ansi);
  if (units == 0) return {};
  if (wide.size() < units) return wide;
  std::size_t keep = units - 1;
  // Never half a surrogate pair.
  if (keep > 0 && wide[keep - 1] >= 0xD800 && wide[keep - 1] <= 0xDBFF) --keep;
  wide.resize(keep);
  return wide;
}

}  // namespace ui::win32_backend
