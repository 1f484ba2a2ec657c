// Rounded rectangles, and the region of a window with rounded corners pixel for pixel: the
// desktop backend shapes the window with it, and a drop shadow leaves exactly it transparent,
// so that the two meet without a gap and without overlap.
#pragma once

#include <cairo.h>

#include "ui/geometry.h"

namespace ui::render_detail {

// A closed rectangle path with elliptic corners of radii `rx`, `ry` (square when either is 0).
void AddRoundedRect(cairo_t* cr, double left, double top, double right, double bottom, double rx, double ry);

// An A1 mask of `size` whose set pixels are the window's region with rounded corners `round`
// (the sides of the corner ellipses, as the system's rounded regions take them). Null when the
// window is not rounded (round or size empty): its region is the whole rectangle. The caller
// destroys the surface.
cairo_surface_t* RoundedRegionMask(Size size, Size round);

}  // namespace ui::render_detail
