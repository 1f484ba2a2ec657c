// The Painter of a premultiplied BGRA frame (a Canvas, or a layered window's bitmap), drawing
// fills, borders and images itself and text through GDI.
#pragma once

#include <vector>

#include "frame.h"
#include "ui/painter.h"

namespace ui::render_detail {

class BgraPainter final : public Painter {
 public:
  // Paints into `frame` inside `dirty` (cut to the frame), which it clears to transparent
  // first. The frame must outlive the painter.
  BgraPainter(const Frame& frame, const Rect& dirty);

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
  Rect Clip() const { return clips_.back(); }

  Frame frame_;
  Rect dirty_;
  std::vector<Rect> clips_;  // the dirty area, then one per push not yet popped
};

}  // namespace ui::render_detail
