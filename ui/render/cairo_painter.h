// The Painter of a Canvas frame, drawing with cairo.
#pragma once

#include <cairo.h>

#include "ui/painter.h"

namespace ui::render_detail {

class CairoPainter final : public Painter {
 public:
  // Paints into `surface` inside `dirty`, which it clears to transparent first.
  CairoPainter(cairo_surface_t* surface, const Rect& dirty);
  ~CairoPainter() override;
  CairoPainter(const CairoPainter&) = delete;
  CairoPainter& operator=(const CairoPainter&) = delete;

  void PushClip(const Rect& clip) override;
  void PopClip() override;
  Rect Dirty() const override;
  void FillRect(const Rect& rect, Color color) override;
  void DrawBorder(const Rect& rect, int size, Color color, Size round) override;
  void ClearWindowArea(const Rect& rect, Size round) override;
  bool DrawImage(const Rect& control, const ImageSpec& image, std::string_view skinFolder) override;
  void DrawText(const Rect& rect, std::string_view text, const FontSpec& font, Color color,
                std::uint32_t style) override;
  void DrawRichText(const Rect& rect, std::string_view markup, const FontSpec& font, Color color,
                    std::uint32_t style) override;
  Size MeasureText(std::string_view text, const FontSpec& font) override;

 private:
  cairo_t* cr_;
  Rect dirty_;
  int clipDepth_ = 0;  // pushes not yet popped; a stray Pop is ignored
};

}  // namespace ui::render_detail
