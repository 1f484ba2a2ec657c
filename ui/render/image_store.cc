/*
 * Looks up PNG images for drawing and keeps the decoded surfaces in a process-wide cache whose
 * maps share one mutex. A file request is tried first as written, then by its resolved path, and
 * is decoded only when both miss. The lock is dropped during the disk search and decoding, so two
 * threads may decode the same file at once; the first result stored stays in the map.
 */
#include "image_store.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/fs.h"
#include "ui/render.h"

namespace ui::render_detail {
namespace {

// A skin names a few hundred images at most; past this the caches start over rather than
// grow without end.
constexpr std::size_t kMaxCachedImages = 1024;

// Takes over the caller's reference on both paths. Cairo signals failure with an error surface
// rather than null, so the status has to be checked and the failed surface still destroyed.
SurfaceRef Adopt(cairo_surface_t* surface) {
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
  // `offset` never passes the size, so the subtraction cannot wrap. With 10 bytes left, a request
  // for 16 fails without copying anything.
  if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

class ImageCache {
 public:
  static ImageCache& Get() {
    // The language makes this initialisation thread-safe, and since the cache is never deleted,
    // code running during exit can still reach it.
    static ImageCache* cache = new ImageCache();  // lives as long as the process
    return *cache;
  }

  SurfaceRef Find(const ImageSpec& spec, std::string_view skinFolder) {
    // A set `res` decides the lookup alone: an unregistered id gives null even when `file` is set
    // too.
    if (!spec.res.empty()) {
      std::lock_guard lock(mutex_);
      auto it = resources_.find(spec.res);
      return it == resources_.end() ? nullptr : it->second;
    }
    if (spec.file.empty()) return nullptr;
    // The separator keeps pairs apart that would otherwise join to the same text, such as "ab"
    // with "c" and "a" with "bc".
    std::string request = std::string(skinFolder) + '\n' + spec.file;
    {
      std::lock_guard lock(mutex_);
      auto it = byRequest_.find(request);
      if (it != byRequest_.end()) return it->second;
    }
    // A missing file is not remembered: it may be written later.
    std::optional<std::string> path = platform::fs::FindFileIgnoringCase(skinFolder, spec.file);
    if (!path) return nullptr;
    // Requests that differ only in spelling can resolve to one path and then share one surface.
    SurfaceRef image = Decoded(*path);
    if (image) Remember(byRequest_, std::move(request), image);
    return image;
  }

  bool AddResource(std::string id, std::string_view pngBytes) {
    PngReader reader{pngBytes};
    SurfaceRef image = Adopt(cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader));
    if (!image) return false;
    std::lock_guard lock(mutex_);
    // Registering an id again replaces its image. This map is exempt from the size limit, because
    // its entries could not be reloaded from disk.
    resources_[std::move(id)] = std::move(image);
    return true;
  }

 private:
  using Map = std::unordered_map<std::string, SurfaceRef>;

  // Call without holding `mutex_`: it is not recursive, and both this method and Remember lock it.
  SurfaceRef Decoded(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      auto it = byPath_.find(path);
      if (it != byPath_.end()) return it->second;
    }
    SurfaceRef image = Adopt(cairo_image_surface_create_from_png(path.c_str()));
    if (image) Remember(byPath_, path, image);
    return image;
  }

  void Remember(Map& map, std::string key, const SurfaceRef& image) {
    std::lock_guard lock(mutex_);
    // Only the full map is emptied: storing into one with 1024 entries leaves just the new one.
    if (map.size() >= kMaxCachedImages) map.clear();
    map.emplace(std::move(key), image);
  }

  std::mutex mutex_;
  Map byPath_;     // resolved host path → image
  Map byRequest_;  // skin folder and file as written → image
  Map resources_;  // res id → image
};

}  // namespace

SurfaceRef FindImage(const ImageSpec& spec, std::string_view skinFolder) {
  return ImageCache::Get().Find(spec, skinFolder);
}

bool AddResourceImage(std::string id, std::string_view pngBytes) {
  return ImageCache::Get().AddResource(std::move(id), pngBytes);
}

}  // namespace ui::render_detail

namespace ui {

bool RegisterResourceImage(std::string id, std::string pngBytes) {
  return render_detail::AddResourceImage(std::move(id), pngBytes);
}

}  // namespace ui
