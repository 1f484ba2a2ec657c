// Skin colours as cairo sources.
#pragma once

#include <cairo.h>

#include "ui/geometry.h"

namespace ui::render_detail {

inline double Alpha(Color color) { return (color >> 24 & 0xFF) / 255.0; }

// Sets 0xAARRGGBB `color` as the source of `cr`.
inline void SetSourceColor(cairo_t* cr, Color color) {
  cairo_set_source_rgba(cr, (color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        Alpha(color));
}

}  // namespace ui::render_detail
