/*
 * Draws a picture with cairo as the pieces that NineSlicePieces works out, each through a pattern
 * whose matrix stretches or repeats it. The clip to the control encloses the clip of each piece,
 * so a dest part reaching past the control is cut off.
 */
#include "image_paint.h"

#include "nine_slice.h"

namespace ui::render_detail {
namespace {

void PaintPiece(cairo_t* cr, cairo_surface_t* image, const Rect& from, const Rect& to, const ImageSpec& spec) {
  cairo_surface_t* part = cairo_surface_create_for_rectangle(image, from.left, from.top, from.width(), from.height());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  // The pattern holds its own reference to the part.
  cairo_surface_destroy(part);

  // A pattern matrix leads from the window back to the image, hence source over destination: 10
  // source pixels over 100..140 give 0.25, and x = 120 reads (120 - 100) * 0.25 = 5. Empty pieces
  // were dropped earlier, so no width or height divides by zero.
  double scaleX = spec.xTiled ? 1.0 : static_cast<double>(from.width()) / to.width();
  double scaleY = spec.yTiled ? 1.0 : static_cast<double>(from.height()) / to.height();
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, scaleX, scaleY);
  cairo_matrix_translate(&matrix, -to.left, -to.top);
  cairo_pattern_set_matrix(pattern, &matrix);
  // Padding, not the neighbouring pixels, fills in at the piece's edges when it stretches.
  cairo_pattern_set_extend(pattern, spec.xTiled || spec.yTiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, scaleX == 1.0 && scaleY == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);

  cairo_save(cr);
  cairo_rectangle(cr, to.left, to.top, to.width(), to.height());
  cairo_clip(cr);
  cairo_set_source(cr, pattern);
  if (spec.fade == 255) {
    cairo_paint(cr);
  } else {
    cairo_paint_with_alpha(cr, spec.fade / 255.0);
  }
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

}  // namespace

void PaintImage(cairo_t* cr, cairo_surface_t* image, const Rect& control, const ImageSpec& spec) {
  const Size size{cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
  cairo_save(cr);
  cairo_rectangle(cr, control.left, control.top, control.width(), control.height());
  cairo_clip(cr);
  for (const ImagePiece& piece : NineSlicePieces(size, control, spec)) PaintPiece(cr, image, piece.from, piece.to, spec);
  cairo_restore(cr);
}

}  // namespace ui::render_detail
