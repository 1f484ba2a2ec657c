// The value formats of skin attributes, read as the skin files write them. Every reader
// answers nothing for a malformed value, so a bad attribute is ignored, never half-applied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/geometry.h"

namespace ui {

// "12", "-3" (blanks around allowed; trailing garbage refused).
std::optional<int> ParseInt(std::string_view text);
// "true" / "false" (any case).
std::optional<bool> ParseBool(std::string_view text);
// "w,h".
std::optional<Size> ParseSize(std::string_view text);
// "l,t,r,b" (also used for pos, padding, inset, textpadding, caption, sizebox, dest, source,
// corner). Missing trailing parts are refused.
std::optional<Rect> ParseRect(std::string_view text);
// "#AARRGGBB", "#RRGGBB" (opaque), "0xAARRGGBB"; hex digits in any case.
std::optional<Color> ParseColor(std::string_view text);

// Text alignment and layout flags of a text-drawing control.
enum TextStyle : std::uint32_t {
  kAlignLeft = 0x0,
  kAlignCenter = 0x1,
  kAlignRight = 0x2,
  kAlignTop = 0x0,
  kAlignVCenter = 0x4,
  kAlignBottom = 0x8,
  kSingleLine = 0x10,
  kWordBreak = 0x20,
  kEndEllipsis = 0x40,
};
// "left", "center", "right", "top", "vcenter", "bottom" and combinations separated by
// blanks or commas; sets the horizontal or vertical part of `style` it names.
std::optional<std::uint32_t> ParseAlign(std::string_view text, std::uint32_t style);

// One image reference: a bare file name, or
// "file='…' res='ID' restype='png' dest='l,t,r,b' source='l,t,r,b' corner='l,t,r,b' fade='n'
// xtiled='true' ytiled='true' hole='true'"; a ';' may end the string and separate its keys
// ("file='TaskSkin\gameico.png';" as the skins write it). The file path may use '\' or '/' and is relative
// to the skin folder unless absolute; `res` names an image carried by the program itself
// (see RegisterResourceImage).
struct ImageSpec {
  std::string file;  // as written (ANSI), separators not yet converted
  std::string res;
  std::string resType;
  std::optional<Rect> dest;    // where in the control; the whole control when absent
  std::optional<Rect> source;  // which part of the image; the whole image when absent
  Rect corner;                 // nine-slice corners of the source that do not stretch
  std::uint8_t fade = 255;
  bool hole = false;  // the nine-slice centre is left out
  bool xTiled = false;
  bool yTiled = false;
  bool empty() const { return file.empty() && res.empty(); }
  friend bool operator==(const ImageSpec&, const ImageSpec&) = default;
};
// Empty text gives an empty spec (clears the image); a malformed one gives nothing.
std::optional<ImageSpec> ParseImageSpec(std::string_view text);

// A font of a skin's font table.
struct FontSpec {
  std::string face = "微软雅黑";  // ANSI
  int size = 12;                 // pixels, as the skins give it
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

}  // namespace ui
