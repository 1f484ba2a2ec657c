// Text through GDI: the skins' fonts mapped to installed families (Chinese ones first),
// measured and drawn by DrawTextW with the same flags, so what layout measures is what
// painting draws. Glyphs are drawn as grey coverage and composed in the skin's colour, alpha
// included, into the premultiplied frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame.h"
#include "ui/geometry.h"
#include "ui/values.h"

namespace ui::render_detail {

// The size ANSI `text` takes on one line in `font`; one line's height for empty text. Any
// thread (GDI is used under one lock).
Size MeasureLine(std::string_view text, const FontSpec& font);

// The size ANSI `text` (rich-text markup when `rich`) takes laid out `width` pixels wide by
// the TextStyle flags `style`, every line counted (no ellipsis). Any thread.
Size MeasureBlock(std::string_view text, const FontSpec& font, int width, std::uint32_t style, bool rich);

// Draws ANSI `text` into `rect` of `frame` by the TextStyle flags `style`, clipped to `rect`
// and `clip`.
void PaintText(const Frame& frame, const Rect& clip, const Rect& rect, std::string_view text, const FontSpec& font,
               Color color, std::uint32_t style);

// Draws rich-text `markup` (see render/rich_text.h) into `rect`, clipped to it and `clip`;
// each line is aligned by `style`, and the block as a whole vertically.
void PaintRichText(const Frame& frame, const Rect& clip, const Rect& rect, std::string_view markup,
                   const FontSpec& font, Color color, std::uint32_t style);

}  // namespace ui::render_detail
