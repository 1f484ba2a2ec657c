// PNG files for tests, made and read back through the renderer itself, so that the same
// tests run on every host: a file written from a canvas, and a file drawn into a canvas of
// the size its header gives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "testing/files.h"
#include "ui/render.h"

namespace ui_testing {

// The width and height a PNG file's header gives; nothing when it is not a PNG file.
inline std::optional<ui::Size> PngSize(const std::string& path) {
  const std::string bytes = testing_support::ReadFileBytes(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return std::nullopt;
  }
  auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<int>(value);
  };
  return ui::Size{word(16), word(20)};
}

// The PNG file at `path` drawn into a transparent canvas of its own size; null when it cannot
// be read.
inline std::unique_ptr<ui::Canvas> ReadPng(const std::string& path) {
  std::optional<ui::Size> size = PngSize(path);
  if (!size) return nullptr;
  auto canvas = std::make_unique<ui::Canvas>(*size);
  ui::ImageSpec spec;
  spec.file = path;
  if (!canvas->BeginFrame()->DrawImage({0, 0, size->cx, size->cy}, spec, "")) return nullptr;
  return canvas;
}

// Writes a `width` × `height` PNG whose pixel (x, y) is colour(x, y) (0xAARRGGBB).
inline bool WriteTestPng(const std::string& path, int width, int height,
                         const std::function<ui::Color(int, int)>& colour) {
  ui::Canvas canvas({width, height});
  {
    std::unique_ptr<ui::Painter> painter = canvas.BeginFrame();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) painter->FillRect({x, y, x + 1, y + 1}, colour(x, y));
    }
  }
  return canvas.WritePng(path);
}

}  // namespace ui_testing
