// The region of a window with rounded corners, pixel for pixel as Windows takes it: the
// desktop backend shapes the window with it, and a drop shadow leaves exactly it transparent,
// so that the two meet without a gap and without overlap.
#pragma once

#include <vector>

#include "ui/geometry.h"

// <windows.h>'s region handle, named without the header (whose macros rename DrawText).
struct HRGN__;

namespace ui::render_detail {

// The region of a window of `size` with rounded corners `round` (the corner ellipses'
// width and height), relative to the window's top-left; null when the window is not rounded
// (round or size empty): its region is the whole rectangle. The caller owns the region.
HRGN__* RoundedWindowRegion(Size size, Size round);

// The rectangles of RoundedWindowRegion(size, round); the whole rectangle when not rounded.
std::vector<Rect> RoundedWindowRects(Size size, Size round);

}  // namespace ui::render_detail
