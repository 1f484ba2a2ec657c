// The vertical scroll bar containers and lists draw when their content is taller than their
// inner area (vscrollbar="true"): a track along the right edge with a thumb. Dragging the
// thumb, the wheel and presses on the track above or below the thumb (a page) scroll. Skins
// style it with `vscrollbarstyle`, an attribute list of these names:
//   width='8'  bkcolor='#..'  thumbcolor='#..'  thumbhotcolor='#..'  thumbpushedcolor='#..'
//   bkimage='…'  thumbimage='…'  thumbhotimage='…'  (image strings; images cover colours)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/geometry.h"
#include "ui/painter.h"

namespace ui {

struct ScrollBarStyle {
  static constexpr int kMinThumb = 16;
  int width = 8;
  Color bkColor = 0x18000000;
  Color thumbColor = 0x60000000;
  Color thumbHotColor = 0x90000000;
  Color thumbPushedColor = 0xB0000000;
  std::string bkImage;
  std::string thumbImage;
  std::string thumbHotImage;
  friend bool operator==(const ScrollBarStyle&, const ScrollBarStyle&) = default;
};

// The `vscrollbarstyle` attribute list read onto `base`; nothing when a value is malformed.
std::optional<ScrollBarStyle> ParseScrollBarStyle(std::string_view text, const ScrollBarStyle& base = {});

// The geometry and pointer handling of one bar. Offsets run from 0 to MaxOffset().
class ScrollBar {
 public:
  // The bar along the right edge of `area` for content `contentHeight` pixels tall seen
  // through `area`; it shows only when the content is taller.
  void Arrange(const Rect& area, int contentHeight, int width);
  bool Shown() const { return shown_; }
  Rect Track() const { return shown_ ? track_ : Rect{}; }
  Rect Thumb(int offset) const;
  int MaxOffset() const { return shown_ ? content_ - view_ : 0; }

  // A press at `point`: on the thumb it starts a drag; on the track it answers the offset a
  // page up or down. Nothing when the point is not on the bar.
  std::optional<int> Press(Point point, int offset);
  // While a drag runs: the offset for the pointer at `point`.
  std::optional<int> DragTo(Point point) const;
  void Release() { dragging_ = false; }
  bool Dragging() const { return dragging_; }

  void Paint(Painter& painter, int offset, bool hot, const ScrollBarStyle& style, std::string_view skinFolder) const;

 private:
  bool shown_ = false;
  Rect track_;
  int content_ = 0;
  int view_ = 0;
  bool dragging_ = false;
  int grabOffset_ = 0;  // the offset when the drag began
  int grabY_ = 0;
};

}  // namespace ui
