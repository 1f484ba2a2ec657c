// A 32-bit premultiplied BGRA frame as the Windows renderer paints it and a layered window
// shows it: each pixel one uint32 0xAARRGGBB (B, G, R, A in memory), colours premultiplied
// by alpha, rows `stride` pixels apart, top row first.
#pragma once

#include <cstdint>

#include "ui/geometry.h"

namespace ui::render_detail {

struct Frame {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // in pixels
  std::uint32_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

// 0xAARRGGBB `color` premultiplied by its alpha and by `coverage` (0..255).
inline std::uint32_t Premultiply(Color color, unsigned coverage = 255) {
  unsigned alpha = ((color >> 24) * coverage + 127) / 255;
  auto channel = [&](int shift) { return (((color >> shift & 0xFF) * alpha + 127) / 255) << shift; };
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

// Premultiplied `pixel` as straight 0xAARRGGBB.
inline Color Unpremultiply(std::uint32_t pixel) {
  std::uint32_t alpha = pixel >> 24;
  if (alpha == 0) return 0;
  if (alpha == 255) return pixel;
  auto channel = [&](int shift) {
    std::uint32_t value = ((pixel >> shift & 0xFF) * 255 + alpha / 2) / alpha;
    return (value > 255 ? 255 : value) << shift;
  };
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

// Premultiplied `source` over premultiplied `dest`.
inline std::uint32_t Over(std::uint32_t source, std::uint32_t dest) {
  unsigned keep = 255 - (source >> 24);
  if (keep == 0) return source;
  if (keep == 255) return dest;
  // Red and blue, then alpha and green, two channels at a time.
  std::uint32_t rb = ((dest & 0x00FF00FF) * keep + 0x00800080);
  rb = ((rb + (rb >> 8 & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  std::uint32_t ag = ((dest >> 8 & 0x00FF00FF) * keep + 0x00800080);
  ag = (ag + (ag >> 8 & 0x00FF00FF)) & 0xFF00FF00;
  return source + (rb | ag);
}

// Premultiplied `pixel` scaled by `factor` (0..255).
inline std::uint32_t Scale(std::uint32_t pixel, unsigned factor) {
  std::uint32_t rb = (pixel & 0x00FF00FF) * factor + 0x00800080;
  rb = ((rb + (rb >> 8 & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  std::uint32_t ag = (pixel >> 8 & 0x00FF00FF) * factor + 0x00800080;
  ag = (ag + (ag >> 8 & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}

}  // namespace ui::render_detail
