// A control that shows a text: font, colours, alignment, padding, ellipsis and rich text.
// Every public method takes the tree lock (any thread).
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/control.h"

namespace ui {

class Label : public Control {
 public:
  Label();
  std::string_view ClassName() const override;

  // The skin's font index; -1 is the skin's default font.
  int FontIndex() const;
  void SetFont(int index);
  Color TextColor() const;
  void SetTextColor(Color color);
  // 0: disabled labels keep their text colour.
  Color DisabledTextColor() const;
  void SetDisabledTextColor(Color color);
  // TextStyle flags; a label starts left, vertically centred, on a single line.
  std::uint32_t Align() const;
  void SetAlign(std::uint32_t style);
  // Space between the control's edges and its text.
  Rect TextPadding() const;
  void SetTextPadding(const Rect& padding);
  bool EndEllipsis() const;
  void SetEndEllipsis(bool on);
  // Paints the text as rich text ("{n}" new line, "{y N}" line spacing).
  bool ShowHtml() const;
  void SetShowHtml(bool on);
  // Word-wrapped lines instead of a single one.
  void SetMultiLine(bool on);

 protected:
  void PaintText(Painter& painter) override;
  // The colour the text is painted in for the control's current state.
  virtual Color StateTextColor() const;
  // The font of FontIndex(), from the host (the default font when detached).
  FontSpec CurrentFont() const;
  // Where the text goes: the control's rectangle inside its text padding.
  Rect TextRect() const;

 private:
  int font_ = -1;
  Color textColor_ = 0xFF000000;
  Color disabledTextColor_ = 0;
  std::uint32_t align_ = kAlignLeft | kAlignVCenter | kSingleLine;
  Rect textPadding_;
  bool endEllipsis_ = false;
  bool showHtml_ = false;
};

}  // namespace ui
