/*
 * Carries pictures to and from PNG files through a cairo image surface. Both directions go row by
 * row, because cairo may pad its rows to a stride longer than four bytes a pixel, while a Picture
 * holds its rows without gaps.
 */
#include "picture.h"

#include <cairo.h>

#include <cstring>

namespace snap {

bool WritePng(const Picture& picture, const std::string& path) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return false;
  }
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, &picture.pixels[static_cast<std::size_t>(y) * picture.width],
                static_cast<std::size_t>(picture.width) * 4);
  }
  // Cairo has to be told that the pixels were changed directly, not by its own drawing, before it
  // uses the surface again.
  cairo_surface_mark_dirty(image);
  const bool written = cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return written;
}

std::optional<Picture> ReadPng(const std::string& path) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  std::optional<Picture> picture;
  // Cairo returns a surface in an error state, not null, for a file it cannot read, so the status
  // decides.
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    Picture read{cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), {}};
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    read.pixels.resize(static_cast<std::size_t>(read.width) * read.height);
    for (int y = 0; y < read.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      // Drops the top byte, which holds no colour: 0xFF102030 becomes 0x102030.
      for (int x = 0; x < read.width; ++x) read.pixels[static_cast<std::size_t>(y) * read.width + x] = row[x] & 0xFFFFFF;
    }
    picture = std::move(read);
  }
  cairo_surface_destroy(image);
  return picture;
}

}  // namespace snap
