#include "platform/ansi.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace platform::ansi {
namespace {

// UTF-16 text is handed to iconv as UTF-16LE, which is the layout of char16_t here.
static_assert(std::endian::native == std::endian::little);

constexpr char16_t kReplacement = 0xFFFD;

// iconv descriptors are not thread-safe, so each call opens its own.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; every unconvertible or invalid input character becomes one
  // `replacement`, and `skip` tells how many input bytes that character takes. An
  // incomplete character at the end becomes one replacement too.
  std::string Run(std::string_view in, std::string_view replacement,
                  size_t (*skip)(std::string_view rest)) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buffer[4096];
    while (left > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      size_t done = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (done != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      out.append(replacement);
      if (errno == EINVAL) break;
      size_t step = std::min(skip({src, left}), left);
      src += step;
      left -= step;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

size_t OneByte(std::string_view) { return 1; }

// A character outside the basic plane takes two UTF-16 units.
size_t OneUtf16Character(std::string_view rest) {
  if (rest.size() < 2 * sizeof(char16_t)) return sizeof(char16_t);
  char16_t first = 0;
  char16_t second = 0;
  std::memcpy(&first, rest.data(), sizeof first);
  std::memcpy(&second, rest.data() + sizeof first, sizeof second);
  bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
  return pair ? 2 * sizeof(char16_t) : sizeof(char16_t);
}

std::string_view AsBytes(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string FromBytes(const std::string& bytes) {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
  return text;
}

std::string_view ReplacementUtf16() {
  static const char16_t unit = kReplacement;
  return {reinterpret_cast<const char*>(&unit), sizeof unit};
}

}  // namespace

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

std::string ToUtf8(std::string_view ansi) {
  return Converter("UTF-8", "GBK").Run(ansi, "\xEF\xBF\xBD", OneByte);
}

std::string FromUtf8(std::string_view utf8) { return FromUtf16(Utf8ToUtf16(utf8)); }

std::u16string ToUtf16(std::string_view ansi) {
  return FromBytes(Converter("UTF-16LE", "GBK").Run(ansi, ReplacementUtf16(), OneByte));
}

std::string FromUtf16(std::u16string_view utf16) {
  return Converter("GBK", "UTF-16LE").Run(AsBytes(utf16), "?", OneUtf16Character);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  return FromBytes(Converter("UTF-16LE", "UTF-8").Run(utf8, ReplacementUtf16(), OneByte));
}

}  // namespace platform::ansi
