// Text conversions at the edges of the product. Inside the product every narrow string is
// ANSI text in the system code page (GBK, code page 936); the host speaks UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform::ansi {

// True when `byte` opens a two-byte GBK character; the byte after it is its trail byte,
// which may look like an ASCII character ('\\', 'a', ...) and must not be read as one.
bool IsLeadByte(unsigned char byte);

// ANSI → UTF-8. A byte sequence that is not GBK becomes U+FFFD.
std::string ToUtf8(std::string_view ansi);

// UTF-8 → ANSI. Invalid UTF-8 and characters GBK cannot hold become '?', the code page's
// default character.
std::string FromUtf8(std::string_view utf8);

// ANSI ⇄ UTF-16, with the same replacement rules as above.
std::u16string ToUtf16(std::string_view ansi);
std::string FromUtf16(std::u16string_view utf16);

// UTF-8 → UTF-16; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace platform::ansi
