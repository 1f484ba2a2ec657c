/*
 * Keeps an off-screen premultiplied frame in memory and lends it to a painter, to the PNG writer
 * and to composition with another canvas. The pixel buffer is sized once, at construction, and the
 * frames handed out merely point into it, so a painter must not outlive its canvas.
 */
#include <algorithm>
#include <vector>

#include "bgra_painter.h"
#include "gdi_text.h"
#include "picture.h"
#include "ui/render.h"

namespace ui {

struct Canvas::State {
  Size size;
  std::vector<std::uint32_t> pixels;  // premultiplied BGRA
  render_detail::Frame Frame() { return {pixels.data(), size.cx, size.cy, size.cx}; }
};

Canvas::Canvas(Size size) : state_(std::make_unique<State>()) {
  // A negative side becomes 0, giving a canvas without pixels.
  state_->size = {std::clamp(size.cx, 0, kMaxSide), std::clamp(size.cy, 0, kMaxSide)};
  state_->pixels.assign(static_cast<std::size_t>(state_->size.cx) * state_->size.cy, 0);
}

Canvas::~Canvas() = default;

Size Canvas::size() const { return state_->size; }

std::unique_ptr<Painter> Canvas::BeginFrame(const Rect& dirty) {
  Rect whole{0, 0, state_->size.cx, state_->size.cy};
  // An empty `dirty` means the whole canvas, which the painter then clears before drawing.
  return std::make_unique<render_detail::BgraPainter>(state_->Frame(), dirty.empty() ? whole : dirty);
}

Color Canvas::PixelAt(Point p) const {
  if (!Rect{0, 0, state_->size.cx, state_->size.cy}.Contains(p)) return 0;
  return render_detail::Unpremultiply(state_->pixels[static_cast<std::size_t>(p.y) * state_->size.cx + p.x]);
}

bool Canvas::WritePng(const std::string& hostPath) const { return render_detail::WritePngFile(state_->Frame(), hostPath); }

void Canvas::Compose(const Canvas& source, Point at) {
  // The overlap in this canvas's coordinates, so `at` may be negative: with at.x = -5, source
  // column 5 lands in column 0.
  Rect area = Rect{at.x, at.y, at.x + source.size().cx, at.y + source.size().cy}.Intersect(
      {0, 0, state_->size.cx, state_->size.cy});
  render_detail::Frame from = source.state_->Frame();
  render_detail::Frame to = state_->Frame();
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* in = from.Row(y - at.y) - at.x;
    std::uint32_t* out = to.Row(y);
    for (int x = area.left; x < area.right; ++x) out[x] = render_detail::Over(in[x], out[x]);
  }
}

Size MeasureText(std::string_view ansi, const FontSpec& font) { return render_detail::MeasureLine(ansi, font); }

// Empty plain text still measures one line high and 0 wide.
Size MeasureTextBlock(std::string_view ansi, const FontSpec& font, int width, std::uint32_t style, bool rich) {
  return render_detail::MeasureBlock(ansi, font, width, style, rich);
}

}  // namespace ui
