// A painter that records what it was asked to draw, for tests of what controls paint.
#pragma once

#include <string>
#include <vector>

#include "ui/painter.h"

namespace ui_testing {

// One recorded request. Fields that a kind of call does not supply keep their defaults: a "fill"
// has empty text and style 0.
struct PaintCall {
  std::string what;  // "fill", "border", "clear", "image", "text", "richtext"
  ui::Rect rect;
  ui::Color color = 0;
  std::string text;  // the text, or the image's file (or res) for "image"
  ui::ImageSpec image;
  std::uint32_t style = 0;
  ui::FontSpec font;
};

class RecordingPainter : public ui::Painter {
 public:
  // The default dirty area is large, so a control that compares its rectangle with Dirty() still
  // paints at ordinary positions.
  explicit RecordingPainter(ui::Rect dirty = {0, 0, 10000, 10000}) : dirty_(dirty) {}

  void PushClip(const ui::Rect& clip) override { clips_.push_back(clip); }
  void PopClip() override {
    // A pop without a push is ignored; pop_back on an empty vector would be undefined.
    if (!clips_.empty()) clips_.pop_back();
  }
  ui::Rect Dirty() const override { return dirty_; }
  void FillRect(const ui::Rect& rect, ui::Color color) override { Record("fill", rect, color); }
  void DrawBorder(const ui::Rect& rect, int, ui::Color color, ui::Size) override { Record("border", rect, color); }
  void ClearWindowArea(const ui::Rect& rect, ui::Size) override { Record("clear", rect, 0); }
  bool DrawImage(const ui::Rect& control, const ui::ImageSpec& image, std::string_view) override {
    // `text` falls back to the resource name when there is no file; the full spec is added through
    // the returned reference. Answering true tells the control that the image was drawn, without
    // loading anything.
    Record("image", control, 0, image.file.empty() ? image.res : image.file).image = image;
    return true;
  }
  void DrawText(const ui::Rect& rect, std::string_view text, const ui::FontSpec& font, ui::Color color,
                std::uint32_t style) override {
    PaintCall& call = Record("text", rect, color, std::string(text));
    call.style = style;
    call.font = font;
  }
  void DrawRichText(const ui::Rect& rect, std::string_view markup, const ui::FontSpec& font, ui::Color color,
                    std::uint32_t style) override {
    PaintCall& call = Record("richtext", rect, color, std::string(markup));
    call.style = style;
    call.font = font;
  }
  ui::Size MeasureText(std::string_view text, const ui::FontSpec&) override {
    // The same rule as FakeHost, so layout and painting agree: "abc" is 21 by 14.
    return {static_cast<int>(text.size()) * 7, 14};
  }

  // The calls of one kind, in order.
  std::vector<PaintCall> Calls(const std::string& what) const {
    std::vector<PaintCall> found;
    for (const PaintCall& call : calls) {
      if (call.what == what) found.push_back(call);
    }
    return found;
  }

  std::vector<PaintCall> calls;

 private:
  // The reference points into `calls` and may dangle after the next recorded call, so callers fill
  // in the remaining fields at once.
  PaintCall& Record(const char* what, const ui::Rect& rect, ui::Color color, std::string text = {}) {
    PaintCall call;
    call.what = what;
    call.rect = rect;
    call.color = color;
    call.text = std::move(text);
    calls.push_back(std::move(call));
    return calls.back();
  }

  ui::Rect dirty_;
  std::vector<ui::Rect> clips_;
};

}  // namespace ui_testing
