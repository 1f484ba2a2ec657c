/*
 * Byte-level helpers for text in the ANSI code page: searching, splitting, joining, trimming,
 * reading numbers and converting from UTF-8. They share no state and report no errors, so input
 * that yields nothing comes back as npos, zero or an empty result. Only the conversion builds on
 * another helper, trimming its document first.
 */
#include "common/text.h"

#include "platform/ansi.h"

namespace common {

std::size_t LastPathSeparator(std::string_view path) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The second byte of a double-byte character can equal '\\' (0x5C), so it is stepped over
    // together with its lead byte.
    if (platform::ansi::IsLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      last = i;
    }
  }
  return last;
}

std::vector<std::string> SplitText(std::string_view text, char separator) {
  std::vector<std::string> tokens;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    tokens.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  // A trailing separator adds no empty token, but inner ones do: "a||b|" gives "a", "" and "b",
  // and empty text gives no tokens.
  if (start < text.size()) tokens.emplace_back(text.substr(start));
  return tokens;
}

std::string JoinText(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += parts[i];
  }
  return joined;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  constexpr std::string_view kWhite = " \t\r\n\v\f";
  size_t first = text.find_first_not_of(kWhite);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

int ReadNumber(std::string_view text) {
  size_t i = text.find_first_not_of(" \t\r\n\v\f");
  if (i == std::string_view::npos) return 0;
  bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  long long number = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10 + (text[i] - '0');
    // The cap is one above the largest int, so "-2147483648" and anything lower still negate to
    // exactly the smallest int; positive values are lowered by one below.
    if (number > 0x80000000LL) number = 0x80000000LL;  // saturate instead of overflowing
  }
  if (negative) number = -number;
  if (number > 0x7FFFFFFF) number = 0x7FFFFFFF;
  return static_cast<int>(number);
}

std::string Utf8DocumentToAnsi(std::string_view document) {
  std::u16string wide = platform::ansi::Utf8ToUtf16(TrimWhiteSpace(document));
  // Must come before substr(1), which throws on an empty view; a single unit merely leaves nothing
  // to convert.
  if (wide.empty()) return {};
  return platform::ansi::FromUtf16(std::u16string_view(wide).substr(1));
}

}  // namespace common
