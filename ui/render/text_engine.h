// Text through pango: the skins' fonts mapped to installed faces, measured and drawn the
// same way, so what layout measures is what painting draws.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string_view>

#include "ui/geometry.h"
#include "ui/values.h"

namespace ui::render_detail {

// The size ANSI `text` takes on one line in `font`; one line's height for empty text. Any
// thread (pango is used under one lock).
Size MeasureLine(std::string_view text, const FontSpec& font);

// The size ANSI `text` (rich-text markup when `rich`) takes laid out `width` pixels wide by
// the TextStyle flags `style`, every line counted (no ellipsis). Any thread.
Size MeasureBlock(std::string_view text, const FontSpec& font, int width, std::uint32_t style, bool rich);

// Draws ANSI `text` into `rect` of `cr`, clipped to it, by the TextStyle flags `style`.
void PaintText(cairo_t* cr, const Rect& rect, std::string_view text, const FontSpec& font, Color color,
               std::uint32_t style);

// Draws rich-text `markup` (see rich_text.h) into `rect` of `cr`, clipped to it; each line is
// aligned by `style`, and the block as a whole vertically.
void PaintRichText(cairo_t* cr, const Rect& rect, std::string_view markup, const FontSpec& font, Color color,
                   std::uint32_t style);

}  // namespace ui::render_detail
