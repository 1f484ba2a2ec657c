// Typed text as the framework's character messages carry it, and the host's text limits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui::win32_backend {

// One character message parameter per ANSI character: a one-byte character as it is, a
// two-byte one with its lead byte in bits 8-15. A lead byte at the very end stands alone.
std::vector<std::uintptr_t> AnsiCharacters(std::string_view ansi);

// The UTF-16 units of a code point; none for one that is no character.
std::u16string Utf16Of(char32_t codePoint);

// ANSI text as UTF-16 for a fixed field of `units` UTF-16 units with its terminating zero
// (a notification-area tip): cut before the last whole character that fits.
std::u16string Utf16Within(std::string_view ansi, std::size_t units);

}  // namespace ui::win32_backend
