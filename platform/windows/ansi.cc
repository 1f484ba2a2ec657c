#include "platform/ansi.h"

#include <climits>

#include "win32.h"

namespace platform::ansi {
namespace {

// The system's ANSI code page, whatever the process's own is.
constexpr UINT kAnsiCodePage = 936;
constexpr char16_t kReplacement = 0xFFFD;

std::u16string Widen(UINT codePage, std::string_view bytes, DWORD flags) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  int length = static_cast<int>(bytes.size());
  int size = ::MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::u16string wide(static_cast<size_t>(size), u'\0');
  ::MultiByteToWideChar(codePage, flags, bytes.data(), length, reinterpret_cast<wchar_t*>(wide.data()), size);
  return wide;
}

// One character of `bytes` at `at` (one byte, or a lead byte with its trail byte), or
// nothing when the code page has no such character.
bool OneAnsiCharacter(std::string_view bytes, size_t at, size_t& taken, std::u16string& out) {
  taken = IsLeadByte(static_cast<unsigned char>(bytes[at])) && at + 1 < bytes.size() ? 2 : 1;
  std::u16string wide = Widen(kAnsiCodePage, bytes.substr(at, taken), MB_ERR_INVALID_CHARS);
  if (wide.empty() && taken == 2) {
    taken = 1;
    return false;
  }
  out += wide;
  return !wide.empty();
}

}  // namespace

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

std::u16string ToUtf16(std::string_view ansi) {
  std::u16string whole = Widen(kAnsiCodePage, ansi, MB_ERR_INVALID_CHARS);
  if (!whole.empty() || ansi.empty()) return whole;
  // Not all of it is GBK: character by character, each byte that starts none becoming one
  // replacement character.
  std::u16string out;
  for (size_t at = 0; at < ansi.size();) {
    size_t taken = 1;
    if (!OneAnsiCharacter(ansi, at, taken, out)) out += kReplacement;
    at += taken;
  }
  return out;
}

std::string FromUtf16(std::u16string_view utf16) {
  if (utf16.empty() || utf16.size() > INT_MAX / 2) return {};
  const wchar_t* units = reinterpret_cast<const wchar_t*>(utf16.data());
  int length = static_cast<int>(utf16.size());
  BOOL anyDefault = FALSE;
  int whole = ::WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS, units, length, nullptr, 0,
                                    "?", &anyDefault);
  if (whole > 0 && !anyDefault) {
    std::string out(static_cast<size_t>(whole), '\0');
    ::WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS, units, length, out.data(), whole,
                          "?", nullptr);
    return out;
  }
  std::string out;
  // Character by character where needed, so that a pair of surrogates outside the code page
  // becomes one '?', as a lone surrogate does.
  for (size_t at = 0; at < utf16.size();) {
    size_t taken = 1;
    char16_t unit = utf16[at];
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
        utf16[at + 1] <= 0xDFFF) {
      taken = 2;
    }
    char buffer[8];
    BOOL usedDefault = FALSE;
    int size = taken == 2 || (unit >= 0xD800 && unit <= 0xDFFF)
                   ? 0
                   : ::WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS,
                                           reinterpret_cast<const wchar_t*>(utf16.data() + at), 1,
                                           buffer, sizeof buffer, "?", &usedDefault);
    if (size <= 0 || usedDefault) {
      out += '?';
    } else {
      out.append(buffer, static_cast<size_t>(size));
    }
    at += taken;
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) { return Widen(CP_UTF8, utf8, 0); }

std::string ToUtf8(std::string_view ansi) {
  std::u16string wide = ToUtf16(ansi);
  if (wide.empty()) return {};
  int length = static_cast<int>(wide.size());
  const wchar_t* units = reinterpret_cast<const wchar_t*>(wide.data());
  int size = ::WideCharToMultiByte(CP_UTF8, 0, units, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, units, length, out.data(), size, nullptr, nullptr);
  return out;
}

std::string FromUtf8(std::string_view utf8) { return FromUtf16(Utf8ToUtf16(utf8)); }

}  // namespace platform::ansi
