/*
 * Keeps one cairo image surface as the memory that frames paint into, and reads it back as
 * colours, raw words or a PNG file. Each frame is a new painter over that same surface, so pixels
 * outside its dirty area carry over from the frame before. Direct reads of the memory flush first,
 * because cairo may hold drawing back.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cairo_painter.h"
#include "text_engine.h"
#include "ui/render.h"

namespace ui {

struct Canvas::State {
  cairo_surface_t* surface = nullptr;
  Size size;
};

Canvas::Canvas(Size size) : state_(std::make_unique<State>()) {
  // A negative side becomes 0 and one past kMaxSide is cut, so size() can differ from the size
  // asked for.
  state_->size = {std::clamp(size.cx, 0, kMaxSide), std::clamp(size.cy, 0, kMaxSide)};
  state_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, state_->size.cx, state_->size.cy);
  unsigned char* data = cairo_image_surface_get_data(state_->surface);
  if (data != nullptr) {
    std::memset(data, 0, static_cast<std::size_t>(cairo_image_surface_get_stride(state_->surface)) * state_->size.cy);
    // Cairo must be told when its pixels were written without it.
    cairo_surface_mark_dirty(state_->surface);
  }
}

Canvas::~Canvas() { cairo_surface_destroy(state_->surface); }

Size Canvas::size() const { return state_->size; }

std::unique_ptr<Painter> Canvas::BeginFrame(const Rect& dirty) {
  Rect whole{0, 0, state_->size.cx, state_->size.cy};
  Rect area = dirty.empty() ? whole : dirty.Intersect(whole);
  return std::make_unique<render_detail::CairoPainter>(state_->surface, area);
}

Color Canvas::PixelAt(Point p) const {
  if (!Rect{0, 0, state_->size.cx, state_->size.cy}.Contains(p)) return 0;
  cairo_surface_flush(state_->surface);
  const unsigned char* row =
      cairo_image_surface_get_data(state_->surface) + static_cast<std::ptrdiff_t>(p.y) * cairo_image_surface_get_stride(state_->surface);
  std::uint32_t pixel;
  std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(p.x) * 4, sizeof pixel);
  // A stored 0x80800000 has alpha 128 and red (128 * 255 + 64) / 128 = 255, so it reads back as
  // 0x80FF0000. Alpha 0 leaves early, which also keeps the division defined.
  std::uint32_t alpha = pixel >> 24;
  if (alpha == 0) return 0;
  // Cairo keeps colours premultiplied by alpha.
  auto channel = [&](int shift) { return (((pixel >> shift & 0xFF) * 255 + alpha / 2) / alpha) << shift; };
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

// Colours here stay premultiplied, unlike those of PixelAt, and the pointer leads into the
// surface's own memory, so it must not outlive the canvas.
const std::uint32_t* Canvas::Pixels() const {
  if (state_->size.cx == 0 || state_->size.cy == 0) return nullptr;
  cairo_surface_flush(state_->surface);
  // Cairo's ARGB32 rows are exactly four bytes a pixel: no padding between them.
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(state_->surface));
}

bool Canvas::WritePng(const std::string& hostPath) const {
  return cairo_surface_write_to_png(state_->surface, hostPath.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Canvas::Compose(const Canvas& source, Point at) {
  cairo_t* cr = cairo_create(state_->surface);
  cairo_set_source_surface(cr, source.state_->surface, at.x, at.y);
  // Cairo's default operator blends the source over what is here; beyond the source's edges
  // nothing changes.
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(state_->surface);
}

Size MeasureText(std::string_view ansi, const FontSpec& font) { return render_detail::MeasureLine(ansi, font); }

Size MeasureTextBlock(std::string_view ansi, const FontSpec& font, int width, std::uint32_t style, bool rich) {
  return render_detail::MeasureBlock(ansi, font, width, style, rich);
}

}  // namespace ui
