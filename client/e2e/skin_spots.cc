/*
 * Looks up controls in the text of a skin file by plain string search, without an XML parser. Tag
 * cuts out a control's opening tag, Attribute and ImagePart pick values from it, and ParseRect and
 * PixelOf turn those into a rectangle or a colour. The file is read once, in the constructor;
 * images are loaded afresh on each Colour call. A failed lookup travels on as an empty string
 * until it ends as nullopt.
 */
#include "skin_spots.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>

#include "testing/files.h"

namespace client_e2e {
namespace {

// The value of `attribute`="…" in `tag`; empty when absent.
std::string Attribute(const std::string& tag, const std::string& attribute) {
  // The leading space keeps the end of a longer attribute name from matching, so "pos" is not
  // found in "xpos".
  const std::string key = " " + attribute + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  const std::size_t end = tag.find('"', start);
  return end == std::string::npos ? std::string() : tag.substr(start, end - start);
}

// `name`='…' inside an image string.
std::string ImagePart(const std::string& image, const std::string& name) {
  const std::string key = name + "='";
  const std::size_t at = image.find(key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  const std::size_t end = image.find('\'', start);
  return end == std::string::npos ? std::string() : image.substr(start, end - start);
}

std::optional<Rect> ParseRect(const std::string& text) {
  Rect rect;
  // All four numbers must be there; a shorter list gives nothing instead of a half-filled
  // rectangle.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &rect.left, &rect.top, &rect.right, &rect.bottom) != 4) return std::nullopt;
  return rect;
}

std::optional<std::uint32_t> PixelOf(const std::string& png, int x, int y) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  std::optional<std::uint32_t> colour;
  // For a file it cannot read, cairo returns a surface in an error state, not null, so the status
  // is tested and the surface is destroyed on either path.
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && x >= 0 && y >= 0 &&
      x < cairo_image_surface_get_width(image) && y < cairo_image_surface_get_height(image)) {
    cairo_surface_flush(image);
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    // Premultiplied ARGB in native order; the spots the test reads are opaque.
    colour = *reinterpret_cast<const std::uint32_t*>(row + 4 * x) & 0xFFFFFF;
  }
  cairo_surface_destroy(image);
  return colour;
}

}  // namespace

SkinFile::SkinFile(std::string skinFolder, const std::string& file)
    : folder_(std::move(skinFolder)), text_(testing_support::ReadFileBytes(folder_ + "/" + file)) {}

std::string SkinFile::Tag(const std::string& name) const {
  const std::size_t at = text_.find(" name=\"" + name + "\"");
  if (at == std::string::npos) return {};
  // The name may stand anywhere among the attributes, so the tag's start is searched backwards
  // from it.
  const std::size_t start = text_.rfind('<', at);
  const std::size_t end = text_.find('>', at);
  return start == std::string::npos || end == std::string::npos ? std::string() : text_.substr(start, end - start);
}

std::optional<Rect> SkinFile::Position(const std::string& name) const { return ParseRect(Attribute(Tag(name), "pos")); }

std::optional<Rect> SkinFile::ContainerPosition(const std::string& name, const std::string& element) const {
  const std::size_t at = text_.find(" name=\"" + name + "\"");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t start = text_.rfind("<" + element + " ", at);
  if (start == std::string::npos) return std::nullopt;
  return ParseRect(Attribute(text_.substr(start, text_.find('>', start) - start), "pos"));
}

std::optional<std::uint32_t> SkinFile::Colour(const std::string& name, int x, int y) const {
  const std::string tag = Tag(name);
  const std::string image = Attribute(tag, "normalimage");
  if (image.empty()) {
    const std::string colour = Attribute(tag, "bkcolor");  // #AARRGGBB
    // A '#' and eight hex digits; the + 3 below skips the '#' and the alpha, so "#FF102030" gives
    // 0x102030.
    if (colour.size() != 9) return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(colour.c_str() + 3, nullptr, 16));
  }
  std::string file = ImagePart(image, "file");
  for (char& c : file) {
    if (c == '\\') c = '/';
  }
  const std::optional<Rect> source = ParseRect(ImagePart(image, "source"));
  if (file.empty() || !source) return std::nullopt;
  const std::optional<Rect> own = Position(name);
  const int width = own ? own->right - own->left : 0;
  // Edges are drawn unscaled; the stretched middle has one colour throughout.
  const int sourceWidth = source->right - source->left;
  // Maps a column of the control to one of the source. With a control 100 wide and a source 20
  // wide, x = 2 stays 2, x = 97 is 3 from the right edge and becomes 17, and x = 50 takes the
  // middle, 10. Without a known width, every x from 4 on takes the middle.
  const int sx = x < 4 ? x : (width > 0 && width - x <= 4 ? sourceWidth - (width - x) : sourceWidth / 2);
  return PixelOf(folder_ + "/" + file, source->left + sx, source->top + y);
}

}  // namespace client_e2e
