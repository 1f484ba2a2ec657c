#include "image_paint.h"

#include <algorithm>
#include <array>

namespace ui::render_detail {
namespace {

// One direction of a nine-slice: where the three bands lie in the source and in the
// destination.
struct Bands {
  std::array<int, 4> source;  // edges: start, end of the first band, start of the last, end
  std::array<int, 4> dest;
};

// Splits source span [s0, s1) and destination span [d0, d1) by corner sizes `head` and
// `tail`. Corners larger than the source are cut; corners that do not fit the destination
// shrink in proportion.
Bands Split(int s0, int s1, int d0, int d1, int head, int tail) {
  int sourceSpan = s1 - s0;
  head = std::clamp(head, 0, sourceSpan);
  tail = std::clamp(tail, 0, sourceSpan - head);
  int destHead = head;
  int destTail = tail;
  int destSpan = d1 - d0;
  if (head + tail > destSpan) {
    destHead = static_cast<int>(static_cast<long long>(head) * destSpan / (head + tail));
    destTail = destSpan - destHead;
  }
  return {{s0, s0 + head, s1 - tail, s1}, {d0, d0 + destHead, d1 - destTail, d1}};
}

void PaintPiece(cairo_t* cr, cairo_surface_t* image, const Rect& from, const Rect& to, const ImageSpec& spec) {
  if (from.empty() || to.empty()) return;
  cairo_surface_t* part = cairo_surface_create_for_rectangle(image, from.left, from.top, from.width(), from.height());
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_surface_destroy(part);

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
  Rect whole{0, 0, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
  Rect source = spec.source ? spec.source->Intersect(whole) : whole;
  Rect dest = spec.dest ? spec.dest->Offset(control.left, control.top) : control;
  if (source.empty() || dest.empty() || spec.fade == 0) return;

  Bands columns = Split(source.left, source.right, dest.left, dest.right, spec.corner.left, spec.corner.right);
  Bands rows = Split(source.top, source.bottom, dest.top, dest.bottom, spec.corner.top, spec.corner.bottom);

  cairo_save(cr);
  cairo_rectangle(cr, control.left, control.top, control.width(), control.height());
  cairo_clip(cr);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (spec.hole && row == 1 && column == 1) continue;
      Rect from{columns.source[column], rows.source[row], columns.source[column + 1], rows.source[row + 1]};
      Rect to{columns.dest[column], rows.dest[row], columns.dest[column + 1], rows.dest[row + 1]};
      PaintPiece(cr, image, from, to, spec);
    }
  }
  cairo_restore(cr);
}

}  // namespace ui::render_detail
