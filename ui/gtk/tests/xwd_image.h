// Screenshots in the X window dump format (what `xwd` writes), read back for their pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gtk_testing {

struct XwdImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The image of a dump of a 24- or 32-bit TrueColor screen; nothing when the bytes are not
// such a dump or are cut short.
std::optional<XwdImage> ParseXwd(const std::string& bytes);

}  // namespace gtk_testing
