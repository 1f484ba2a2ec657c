// The cache of decoded images every renderer keeps: PNG files found through the skin folder
// and the images the program carries itself, each decoded once and shared. The renderer
// supplies its picture type and its PNG decoders.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/fs.h"
#include "ui/values.h"

namespace ui::render_detail {

// `Picture` is the renderer's decoded image; `Decoders` has static members
// `Ref FromFile(const std::string& hostPath)` and `Ref FromBytes(std::string_view png)`,
// each answering null for anything that is not a PNG image.
template <typename Picture, typename Decoders>
class ImageCache {
 public:
  using Ref = std::shared_ptr<Picture>;

  static ImageCache& Get() {
    static ImageCache* cache = new ImageCache();  // lives as long as the process
    return *cache;
  }

  // The image `spec` names: its `res` image when `res` is set, else its file as
  // platform::fs::FindFileIgnoringCase finds it in `skinFolder`. Null when it is unknown,
  // missing or not a PNG image. Any thread.
  Ref Find(const ImageSpec& spec, std::string_view skinFolder) {
    if (!spec.res.empty()) {
      std::lock_guard lock(mutex_);
      auto it = resources_.find(spec.res);
      return it == resources_.end() ? nullptr : it->second;
    }
    if (spec.file.empty()) return nullptr;
    std::string request = std::string(skinFolder) + '\n' + spec.file;
    {
      std::lock_guard lock(mutex_);
      auto it = byRequest_.find(request);
      if (it != byRequest_.end()) return it->second;
    }
    // A missing file is not remembered: it may be written later.
    std::optional<std::string> path = platform::fs::FindFileIgnoringCase(skinFolder, spec.file);
    if (!path) return nullptr;
    Ref image = Decoded(*path);
    if (image) Remember(byRequest_, std::move(request), image);
    return image;
  }

  // Decodes and registers a resource image; false when the bytes are not a PNG image.
  bool AddResource(std::string id, std::string_view pngBytes) {
    Ref image = Decoders::FromBytes(pngBytes);
    if (!image) return false;
    std::lock_guard lock(mutex_);
    resources_[std::move(id)] = std::move(image);
    return true;
  }

 private:
  // A skin names a few hundred images at most; past this the caches start over rather than
  // grow without end.
  static constexpr std::size_t kMaxCachedImages = 1024;
  using Map = std::unordered_map<std::string, Ref>;

  Ref Decoded(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      auto it = byPath_.find(path);
      if (it != byPath_.end()) return it->second;
    }
    Ref image = Decoders::FromFile(path);
    if (image) Remember(byPath_, path, image);
    return image;
  }

  void Remember(Map& map, std::string key, const Ref& image) {
    std::lock_guard lock(mutex_);
    if (map.size() >= kMaxCachedImages) map.clear();
    map.emplace(std::move(key), image);
  }

  std::mutex mutex_;
  Map byPath_;     // resolved host path → image
  Map byRequest_;  // skin folder and file as written → image
  Map resources_;  // res id → image
};

}  // namespace ui::render_detail
