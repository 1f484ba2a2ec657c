// The renderer every window backend paints with: off-screen canvases, text measurement and
// the images the program carries itself. Each host's build links its own (ui/<host>.cmake):
// cairo and pango on Linux, GDI and WIC on Windows, which no other part of the framework sees.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/geometry.h"
#include "ui/painter.h"
#include "ui/values.h"

namespace ui {

// A 32-bit premultiplied ARGB off-screen surface that frames are painted into. One thread at a time uses a
// canvas (the UI thread of its window).
class Canvas {
 public:
  // Sides are cut to 0..kMaxSide; a new canvas is fully transparent.
  static constexpr int kMaxSide = 8192;
  explicit Canvas(Size size);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Size size() const;
  // A painter for one frame, clipped to `dirty` (the whole canvas when empty); the dirty area
  // is cleared to transparent first, and painting ends when the painter is destroyed. The
  // painter must not outlive the canvas.
  std::unique_ptr<Painter> BeginFrame(const Rect& dirty = {});
  // Un-premultiplied 0xAARRGGBB; 0 outside the canvas.
  Color PixelAt(Point p) const;
  // Writes the canvas as a PNG file at `hostPath` (a host path, UTF-8). False on failure.
  bool WritePng(const std::string& hostPath) const;
  // Composes `source` over this canvas with its top-left corner at `at` (alpha blended).
  void Compose(const Canvas& source, Point at);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The size ANSI text takes on one line in `font` (for ControlHost::MeasureText); the height
// of one line for empty text. Any thread.
Size MeasureText(std::string_view ansi, const FontSpec& font);
// The size ANSI `text` (rich-text markup when `rich`) takes laid out `width` pixels wide by
// the TextStyle flags `style` (for ControlHost::MeasureTextBlock). Any thread.
Size MeasureTextBlock(std::string_view ansi, const FontSpec& font, int width, std::uint32_t style, bool rich);

// Registers (or replaces) an image carried by the program itself, named by `res='ID'` in
// image strings; `pngBytes` is a PNG file's content. False, registering nothing, when the
// bytes are not a PNG image. Any thread.
bool RegisterResourceImage(std::string id, std::string pngBytes);

}  // namespace ui
