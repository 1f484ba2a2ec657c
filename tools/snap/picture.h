// A picture of what an X screen shows, as plain 0xRRGGBB pixels, and its PNG file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace snap {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // row by row

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Writes `picture` as a PNG file; false when it cannot.
bool WritePng(const Picture& picture, const std::string& path);
// The picture a PNG file holds; nothing when it cannot be read.
std::optional<Picture> ReadPng(const std::string& path);

}  // namespace snap
