#include "ui/scroll_bar.h"

#include <algorithm>

#include "ui/skin.h"
#include "ui/values.h"

namespace ui {

std::optional<ScrollBarStyle> ParseScrollBarStyle(std::string_view text, const ScrollBarStyle& base) {
  ScrollBarStyle style = base;
  for (const auto& attribute : ParseAttributeList(text)) {
    // A plain reference, not a structured binding: lambdas may not capture a binding in C++20.
    const std::string& name = attribute.first;
    const std::string& value = attribute.second;
    auto color = [&](Color& into) {
      std::optional<Color> parsed = ParseColor(value);
      if (parsed) into = *parsed;
      return parsed.has_value();
    };
    auto image = [&](std::string& into) {
      if (!ParseImageSpec(value)) return false;
      into = value;
      return true;
    };
    bool ok = true;
    if (name == "width") {
      std::optional<int> width = ParseInt(value);
      ok = width && *width >= 1 && *width <= 64;
      if (ok) style.width = *width;
    } else if (name == "bkcolor") {
      ok = color(style.bkColor);
    } else if (name == "thumbcolor") {
      ok = color(style.thumbColor);
    } else if (name == "thumbhotcolor") {
      ok = color(style.thumbHotColor);
    } else if (name == "thumbpushedcolor") {
      ok = color(style.thumbPushedColor);
    } else if (name == "bkimage") {
      ok = image(style.bkImage);
    } else if (name == "thumbimage") {
      ok = image(style.thumbImage);
    } else if (name == "thumbhotimage") {
      ok = image(style.thumbHotImage);
    }
    if (!ok) return std::nullopt;
  }
  return style;
}

void ScrollBar::Arrange(const Rect& area, int contentHeight, int width) {
  view_ = std::max(area.height(), 0);
  content_ = std::max(contentHeight, 0);
  // Content exactly as tall as the view needs no bar. A shown bar thus has content_ > view_ > 0,
  // which lets Thumb divide by content_.
  shown_ = content_ > view_ && view_ > 0 && width > 0;
  track_ = {area.right - width, area.top, area.right, area.bottom};
  if (!shown_) dragging_ = false;
}

Rect ScrollBar::Thumb(int offset) const {
  if (!shown_) return {};
  const int length = track_.height();
  // A track of 200 with view 200 and content 800 gives a thumb of 50, if kMinThumb allows it, and
  // a travel of 150. The inner min keeps the lower bound from exceeding the upper one on a very
  // short track.
  const int thumb = std::clamp(static_cast<int>(static_cast<long long>(length) * view_ / content_),
                               std::min(ScrollBarStyle::kMinThumb, length), length);
  const int travel = length - thumb;
  const int top = MaxOffset() > 0
                      ? static_cast<int>(static_cast<long long>(travel) * std::clamp(offset, 0, MaxOffset()) / MaxOffset())
                      : 0;
  return {track_.left, track_.top + top, track_.right, track_.top + top + thumb};
}

// Null means the press missed the bar. On the thumb the offset stays as it is; elsewhere on the
// track it moves by a page that keeps 10 pixels of the old view, so 190 for a view of 200.
std::optional<int> ScrollBar::Press(Point point, int offset) {
  if (!shown_ || !track_.Contains(point)) return std::nullopt;
  const Rect thumb = Thumb(offset);
  if (thumb.Contains(point)) {
    dragging_ = true;
    grabOffset_ = offset;
    grabY_ = point.y;
    return offset;
  }
  const int page = std::max(view_ - 10, 1);
  return std::clamp(point.y < thumb.top ? offset - page : offset + page, 0, MaxOffset());
}

std::optional<int> ScrollBar::DragTo(Point point) const {
  if (!dragging_) return std::nullopt;
  // Thumb's height does not depend on the offset, so any offset serves here.
  const int travel = track_.height() - Thumb(0).height();
  if (travel <= 0) return grabOffset_;
  // Movement is measured from the grab point, not from the last position, so rounding does not add
  // up. With a travel of 150 and a MaxOffset() of 600, 30 pixels scroll by 120.
  const long long moved = static_cast<long long>(point.y - grabY_) * MaxOffset() / travel;
  return static_cast<int>(std::clamp<long long>(grabOffset_ + moved, 0, MaxOffset()));
}

void ScrollBar::Paint(Painter& painter, int offset, bool hot, const ScrollBarStyle& style,
                      std::string_view skinFolder) const {
  if (!shown_) return;
  // False when the text is malformed or empty or the painter draws nothing, so that the caller
  // falls back to a plain colour.
  auto image = [&](const Rect& where, const std::string& text) {
    std::optional<ImageSpec> spec = ParseImageSpec(text);
    return spec && !spec->empty() && painter.DrawImage(where, *spec, skinFolder);
  };
  if (!image(track_, style.bkImage)) painter.FillRect(track_, style.bkColor);
  const Rect thumb = Thumb(offset);
  const std::string& thumbImage = hot && !style.thumbHotImage.empty() ? style.thumbHotImage : style.thumbImage;
  if (!image(thumb, thumbImage)) {
    const Color color = dragging_ ? style.thumbPushedColor : hot ? style.thumbHotColor : style.thumbColor;
    // Inset by a pixel on each side, so the thumb reads as a bar inside its track.
    painter.FillRect(thumb.Deflate({1, 1, 1, 1}), color);
  }
}

}  // namespace ui
