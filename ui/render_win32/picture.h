// Decoded images of the Windows renderer: premultiplied BGRA pixels as WIC decodes PNG files,
// found through the skin folder or carried by the program, each decoded once and shared; and
// frames written back as PNG files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame.h"
#include "ui/values.h"

namespace ui::render_detail {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // premultiplied BGRA, rows of `width`
};
using PictureRef = std::shared_ptr<Picture>;

// The image `spec` names (its `res` image when set, else its file through the skin folder);
// null when it is unknown, missing or not a PNG image. Any thread.
PictureRef FindImage(const ImageSpec& spec, std::string_view skinFolder);

// Makes what decoding needs (the codec libraries, the factory), which the first image would
// otherwise wait for: a program calls it on a thread of its own while it starts. Any thread.
void PrepareImageDecoding();

// Writes `frame` as a PNG file at ANSI host path `path`. False on failure. Any thread.
bool WritePngFile(const Frame& frame, const std::string& path);

}  // namespace ui::render_detail
