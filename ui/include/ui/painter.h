// What controls paint with. Each host's renderer implements it (cairo and pango in
// ui/render/, the Windows one in ui/render_win32/); the controls never see either.
// Coordinates are window pixels. A Painter is used on the UI thread only, for one frame.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/geometry.h"
#include "ui/values.h"

namespace ui {

class Painter {
 public:
  virtual ~Painter() = default;

  // Restricts drawing to `clip` (intersected with the current clip) until the matching Pop.
  virtual void PushClip(const Rect& clip) = 0;
  virtual void PopClip() = 0;
  // The area this frame repaints; controls outside it may skip painting.
  virtual Rect Dirty() const = 0;

  virtual void FillRect(const Rect& rect, Color color) = 0;
  // A border `size` pixels wide inside `rect`; rounded with radii `round` (cx, cy) when set.
  virtual void DrawBorder(const Rect& rect, int size, Color color, Size round) = 0;
  // Makes what a window standing at `rect` with rounded corners `round` covers (its region,
  // pixel for pixel as the host shapes it) fully transparent: what lies below a window, its
  // drop shadow, leaves the window's own area to the window.
  virtual void ClearWindowArea(const Rect& rect, Size round) = 0;

  // Draws `image` into `control` (the control's rectangle): its source part (nine-sliced by
  // its corners) into its dest part of the control. False when the image cannot be loaded
  // (nothing is drawn). Files are looked up relative to `skinFolder`.
  virtual bool DrawImage(const Rect& control, const ImageSpec& image, std::string_view skinFolder) = 0;

  // Draws ANSI `text` in `rect` with the font, colour and TextStyle flags; lines that do not
  // fit end in an ellipsis when kEndEllipsis is set.
  virtual void DrawText(const Rect& rect, std::string_view text, const FontSpec& font, Color color,
                        std::uint32_t style) = 0;
  // Rich text: "{n}" starts a new line, "{y N}" sets the line spacing to N pixels.
  virtual void DrawRichText(const Rect& rect, std::string_view markup, const FontSpec& font, Color color,
                            std::uint32_t style) = 0;
  // The size ANSI `text` takes on one line in `font`.
  virtual Size MeasureText(std::string_view text, const FontSpec& font) = 0;
};

}  // namespace ui
