// Text helpers the system's modules share. All texts are ANSI byte strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace common {

// Every separator ends a token (empty tokens kept); the text after the last separator is
// one more token unless it is empty. "" → {}, "a|" → {"a"}, "|a" → {"", "a"}.
std::vector<std::string> SplitText(std::string_view text, char separator);

// Joins the parts with `separator` between them.
std::string JoinText(const std::vector<std::string>& parts, std::string_view separator);

// The position of the last folder separator ('\\' or '/') of an ANSI path, read character by
// character so that a two-byte character's trail byte is never taken for one; npos if none.
std::size_t LastPathSeparator(std::string_view path);

// Removes blanks, tabs and line ends at both ends.
std::string_view TrimWhiteSpace(std::string_view text);

// Reads a number as atoi does: optional blanks and sign, then leading digits; 0 when none.
int ReadNumber(std::string_view text);

// A UTF-8 document as the system's readers take it: white space trimmed at both ends,
// converted to ANSI, and its first character (the byte-order mark) dropped.
std::string Utf8DocumentToAnsi(std::string_view document);

}  // namespace common
