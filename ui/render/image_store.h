// Decoded images: PNG files found through the skin folder and the images the program
// carries itself, each decoded once and shared.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "ui/values.h"

namespace ui::render_detail {

using SurfaceRef = std::shared_ptr<cairo_surface_t>;

// The image `spec` names: its `res` image when `res` is set, else its file (see
// ResolveImageFile). Null when it is unknown, missing or not a PNG image. Any thread; images
// handed out stay valid while referenced, even if the cache lets them go.
SurfaceRef FindImage(const ImageSpec& spec, std::string_view skinFolder);

// Decodes and registers a resource image; false when the bytes are not a PNG image. Any thread.
bool AddResourceImage(std::string id, std::string_view pngBytes);

}  // namespace ui::render_detail
