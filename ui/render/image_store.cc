/*
 * Supplies the shared image cache with cairo's PNG decoders, for files and for bytes in memory.
 * Both decoders pass their result through Adopt, so the cache sees either a usable surface or
 * null.
 */
#include "image_store.h"

#include <cstring>

#include "image_cache.h"
#include "ui/render.h"

namespace ui::render_detail {
namespace {

SurfaceRef Adopt(cairo_surface_t* surface) {
  // Cairo reports a failed decode through a surface in an error state, not a null pointer, and
  // that surface is still released.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return SurfaceRef(surface, cairo_surface_destroy);
}

struct PngReader {
  std::string_view bytes;
  std::size_t offset = 0;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // A request for more bytes than are left fails whole, so a truncated image ends in an error and
  // never in a read past the end.
  if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

struct CairoDecoders {
  static SurfaceRef FromFile(const std::string& path) { return Adopt(cairo_image_surface_create_from_png(path.c_str())); }
  static SurfaceRef FromBytes(std::string_view png) {
    // The reader can live on the stack because cairo decodes the whole stream before the call
    // returns.
    PngReader reader{png};
    return Adopt(cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader));
  }
};

using Cache = ImageCache<cairo_surface_t, CairoDecoders>;

}  // namespace

SurfaceRef FindImage(const ImageSpec& spec, std::string_view skinFolder) { return Cache::Get().Find(spec, skinFolder); }

bool AddResourceImage(std::string id, std::string_view pngBytes) {
  return Cache::Get().AddResource(std::move(id), pngBytes);
}

}  // namespace ui::render_detail

namespace ui {

bool RegisterResourceImage(std::string id, std::string pngBytes) {
  return render_detail::AddResourceImage(std::move(id), pngBytes);
}

}  // namespace ui
