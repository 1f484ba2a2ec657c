// Reading what a frame drew: where dark "ink" landed on a white page.
#pragma once

#include <functional>
#include <memory>

#include "ui/render.h"

namespace render_testing {

// A canvas of `size` whose frame is a white page with `paint` drawn over it.
inline std::unique_ptr<ui::Canvas> PaintOnWhite(ui::Size size, const std::function<void(ui::Painter&)>& paint) {
  auto canvas = std::make_unique<ui::Canvas>(size);
  std::unique_ptr<ui::Painter> painter = canvas->BeginFrame();
  painter->FillRect({0, 0, size.cx, size.cy}, 0xFFFFFFFF);
  paint(*painter);
  return canvas;
}

inline bool IsInk(ui::Color c) {
  int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return (c >> 24) != 0 && r + g + b < 3 * 160;
}

// The smallest rectangle holding every ink pixel of `area` (the whole canvas when empty);
// empty when there is none.
inline ui::Rect InkBounds(const ui::Canvas& canvas, ui::Rect area = {}) {
  if (area.empty()) area = {0, 0, canvas.size().cx, canvas.size().cy};
  ui::Rect ink;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (IsInk(canvas.PixelAt({x, y}))) ink = ink.Union({x, y, x + 1, y + 1});
    }
  }
  return ink;
}

inline int InkCount(const ui::Canvas& canvas) {
  int count = 0;
  for (int y = 0; y < canvas.size().cy; ++y) {
    for (int x = 0; x < canvas.size().cx; ++x) count += IsInk(canvas.PixelAt({x, y})) ? 1 : 0;
  }
  return count;
}

}  // namespace render_testing
