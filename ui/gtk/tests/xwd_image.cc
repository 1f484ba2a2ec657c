/*
 * Turns the bytes of an xwd dump into rows of 0xRRGGBB pixels. The header's big-endian fields are
 * decoded first, then the layout and total size are checked, and only then are pixels read, since
 * the pixel loop has no bounds checks of its own. The header's channel masks drive the conversion.
 */
#include "tests/xwd_image.h"

#include <bit>

namespace gtk_testing {

namespace {

constexpr std::size_t kHeaderFields = 25;
constexpr std::size_t kColorEntryBytes = 12;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::uint32_t kZPixmap = 2;

std::uint32_t BigEndianAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The cast keeps bytes from 0x80 up from being sign-extended and spoiling the higher bits.
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The value of `mask`'s bits in `pixel`, scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  // A 10-bit 1023 becomes 255; a 5-bit 31 becomes 248, as the low bits are filled with zeros.
  return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
}

}  // namespace

std::optional<XwdImage> ParseXwd(const std::string& bytes) {
  if (bytes.size() < kHeaderFields * 4) return std::nullopt;
  std::uint32_t field[kHeaderFields];
  for (std::size_t i = 0; i < kHeaderFields; ++i) field[i] = BigEndianAt(bytes, i * 4);
  const std::uint32_t headerSize = field[0];
  const std::uint32_t version = field[1];
  const std::uint32_t format = field[2];
  const std::uint32_t width = field[4];
  const std::uint32_t height = field[5];
  const std::uint32_t byteOrder = field[7];
  const std::uint32_t bitsPerPixel = field[11];
  const std::uint32_t bytesPerLine = field[12];
  const std::uint32_t visualClass = field[13];
  const std::uint32_t ncolors = field[19];
  if (version != 7 || format != kZPixmap || visualClass != kTrueColor || bitsPerPixel != 32) return std::nullopt;
  // The size limit also keeps `width * 4` at 65536 or less, so it cannot wrap. Lines may be longer
  // than their pixels, but not shorter.
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || bytesPerLine < width * 4) return std::nullopt;
  // Pixels follow the header and its colour table: a 120-byte header with 256 entries puts them at
  // 3192. The sum is 64-bit so that large header values cannot wrap past the check below.
  const std::uint64_t start = static_cast<std::uint64_t>(headerSize) + static_cast<std::uint64_t>(ncolors) * kColorEntryBytes;
  if (start + static_cast<std::uint64_t>(bytesPerLine) * height > bytes.size()) return std::nullopt;
  XwdImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.reserve(static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(y) * bytesPerLine + x * 4;
      std::uint32_t pixel = 0;
      for (int i = 0; i < 4; ++i) {
        // Byte order 0: least significant byte first.
        const int index = byteOrder == 0 ? 3 - i : i;
        // With byte order 0, the bytes 50 C0 30 00 are taken from last to first and give
        // 0x0030C050.
        pixel = pixel << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
      }
      image.pixels.push_back(Channel(pixel, field[14]) << 16 | Channel(pixel, field[15]) << 8 | Channel(pixel, field[16]));
    }
  }
  return image;
}

}  // namespace gtk_testing
