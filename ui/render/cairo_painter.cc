/*
 * Draws a frame's shapes, images and text through one cairo context that stays clipped to the
 * dirty rectangle for its whole life. The constructor sets that clip and empties the area, the
 * drawing calls add to it, and destruction flushes the surface so its pixels can be read directly.
 * Pushed clips live on cairo's own save stack, so any drawing code that saves the context must
 * restore it before returning, or PopClip would undo the wrong state.
 */
#include "cairo_painter.h"

#include <algorithm>

#include "cairo_color.h"
#include "image_paint.h"
#include "image_store.h"
#include "text_engine.h"
#include "window_region.h"

namespace ui::render_detail {

CairoPainter::CairoPainter(cairo_surface_t* surface, const Rect& dirty) : cr_(cairo_create(surface)), dirty_(dirty) {
  cairo_rectangle(cr_, dirty.left, dirty.top, dirty.width(), dirty.height());
  cairo_clip(cr_);
  // The clip is set before this save, so it outlasts the restore, while the CLEAR operator does
  // not leak into later drawing.
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

CairoPainter::~CairoPainter() {
  // The pointer is fetched while the context still exists. Flushing it afterwards relies on the
  // surface's owner holding its own reference, so that owner must outlive the painter.
  cairo_surface_t* target = cairo_get_target(cr_);
  cairo_destroy(cr_);
  cairo_surface_flush(target);
}

void CairoPainter::PushClip(const Rect& clip) {
  cairo_save(cr_);
  // Cairo accepts a negative width and extends the rectangle to the left, so an inverted clip has
  // to be cut to zero to hide everything.
  cairo_rectangle(cr_, clip.left, clip.top, std::max(0, clip.width()), std::max(0, clip.height()));
  cairo_clip(cr_);
  ++clipDepth_;
}

void CairoPainter::PopClip() {
  // An unmatched cairo_restore would put the context into an error state, and cairo would ignore
  // all later drawing.
  if (clipDepth_ == 0) return;
  cairo_restore(cr_);
  --clipDepth_;
}

Rect CairoPainter::Dirty() const { return dirty_; }

void CairoPainter::FillRect(const Rect& rect, Color color) {
  if (rect.empty() || Alpha(color) == 0) return;
  SetSourceColor(cr_, color);
  cairo_rectangle(cr_, rect.left, rect.top, rect.width(), rect.height());
  cairo_fill(cr_);
}

void CairoPainter::DrawBorder(const Rect& rect, int size, Color color, Size round) {
  if (rect.empty() || size <= 0 || Alpha(color) == 0) return;
  // The ring between the outer outline and the inner one; a border as wide as half the
  // rectangle leaves no inner outline and fills it.
  SetSourceColor(cr_, color);
  // Under even-odd, points inside both outlines count as outside, which keeps the middle
  // unpainted.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  AddRoundedRect(cr_, rect.left, rect.top, rect.right, rect.bottom, round.cx, round.cy);
  Rect inner = rect.Deflate({size, size, size, size});
  if (!inner.empty()) {
    // The inner radius shrinks with the border width to keep the ring even: radius 6 with size 2
    // gives 4, and radius 1 gives 0, a square corner.
    AddRoundedRect(cr_, inner.left, inner.top, inner.right, inner.bottom, std::max(0, round.cx - size),
                   std::max(0, round.cy - size));
  }
  cairo_fill(cr_);
  // The fill rule is context state that no restore resets here, so it is put back by hand for
  // later fills.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void CairoPainter::ClearWindowArea(const Rect& rect, Size round) {
  if (rect.empty()) return;
  cairo_save(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  if (cairo_surface_t* mask = RoundedRegionMask({rect.width(), rect.height()}, round)) {
    cairo_mask_surface(cr_, mask, rect.left, rect.top);
    cairo_surface_destroy(mask);
  } else {
    cairo_rectangle(cr_, rect.left, rect.top, rect.width(), rect.height());
    cairo_fill(cr_);
  }
  cairo_restore(cr_);
}

bool CairoPainter::DrawImage(const Rect& control, const ImageSpec& image, std::string_view skinFolder) {
  SurfaceRef surface = FindImage(image, skinFolder);
  // The result tells whether the image was found, not whether anything was drawn: an empty control
  // still returns true.
  if (!surface) return false;
  if (!control.empty()) PaintImage(cr_, surface.get(), control, image);
  return true;
}

void CairoPainter::DrawText(const Rect& rect, std::string_view text, const FontSpec& font, Color color,
                            std::uint32_t style) {
  PaintText(cr_, rect, text, font, color, style);
}

void CairoPainter::DrawRichText(const Rect& rect, std::string_view markup, const FontSpec& font, Color color,
                                std::uint32_t style) {
  PaintRichText(cr_, rect, markup, font, color, style);
}

Size CairoPainter::MeasureText(std::string_view text, const FontSpec& font) { return MeasureLine(text, font); }

}  // namespace ui::render_detail
