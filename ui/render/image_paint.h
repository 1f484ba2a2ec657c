// Drawing one image string's picture: its source part into its dest part of a control,
// nine-sliced by its corners.
#pragma once

#include <cairo.h>

#include "ui/geometry.h"
#include "ui/values.h"

namespace ui::render_detail {

// Draws `image` into `control` by NineSlicePieces (nine_slice.h), clipped to the control;
// tiled directions repeat instead of stretching; `fade` is the opacity.
void PaintImage(cairo_t* cr, cairo_surface_t* image, const Rect& control, const ImageSpec& spec);

}  // namespace ui::render_detail
