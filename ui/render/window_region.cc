/*
 * Traces a rounded rectangle as a cairo path out of four scaled quarter arcs, and fills that same
 * path into a 1-bit surface to get the mask of a rounded window.
 */
#include "window_region.h"

#include <algorithm>

namespace ui::render_detail {

void AddRoundedRect(cairo_t* cr, double left, double top, double right, double bottom, double rx, double ry) {
  // Each radius is capped at half its side, so opposite corners at most meet: a box 10 wide asked
  // for rx 8 gets 5.
  rx = std::min(rx, (right - left) / 2);
  ry = std::min(ry, (bottom - top) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    return;
  }
  struct Corner {
    double x, y, from, to;
  };
  const double quarter = 3.14159265358979323846 / 2;
  const Corner corners[] = {{right - rx, top + ry, -quarter, 0},
                            {right - rx, bottom - ry, 0, quarter},
                            {left + rx, bottom - ry, quarter, 2 * quarter},
                            {left + rx, top + ry, 2 * quarter, 3 * quarter}};
  cairo_new_sub_path(cr);
  for (const Corner& corner : corners) {
    // The scale turns the unit arc into an ellipse and is undone before the next corner; cairo
    // joins consecutive arcs with straight sides.
    cairo_save(cr);
    cairo_translate(cr, corner.x, corner.y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, corner.from, corner.to);
    cairo_restore(cr);
  }
  cairo_close_path(cr);
}

cairo_surface_t* RoundedRegionMask(Size size, Size round) {
  if (round.cx <= 0 || round.cy <= 0 || size.cx <= 0 || size.cy <= 0) return nullptr;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, size.cx, size.cy);
  cairo_t* cr = cairo_create(mask);
  AddRoundedRect(cr, 0, 0, size.cx, size.cy, round.cx / 2.0, round.cy / 2.0);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Finishes pending drawing, so the caller can read the mask's pixels directly.
  cairo_surface_flush(mask);
  return mask;
}

}  // namespace ui::render_detail
