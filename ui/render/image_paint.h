// Drawing one image string's picture: its source part into its dest part of a control,
// nine-sliced by its corners.
#pragma once

#include <cairo.h>

#include "ui/geometry.h"
#include "ui/values.h"

namespace ui::render_detail {

// Draws the source part of `image` (the whole image when the image string names none, cut
// to the image) into the dest part of `control` (relative to its top-left; the whole control when
// none), clipped to the control. The corners keep their size, the edges stretch one way and
// the centre both ways (left out with `hole`); tiled directions repeat instead of stretching;
// `fade` is the opacity.
void PaintImage(cairo_t* cr, cairo_surface_t* image, const Rect& control, const ImageSpec& spec);

}  // namespace ui::render_detail
