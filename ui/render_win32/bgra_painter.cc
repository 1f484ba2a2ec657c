/*
 * Paints fills, borders, images and text into a premultiplied BGRA frame, blending in software.
 * Construction clears the dirty area and makes it the bottom of a clip stack; drawing is then cut
 * to the top clip and blended over what earlier calls left, so the order of calls decides what
 * covers what. Borders weigh their colour by the difference of two sampled outlines. Images are
 * split into nine-slice pieces, whose source positions are worked out per column and per row
 * before pixels are mixed. Text goes to the GDI code along with the clip.
 */
#include "bgra_painter.h"

#include <algorithm>
#include <cmath>

#include "gdi_text.h"
#include "picture.h"
#include "render/nine_slice.h"
#include "window_region.h"

namespace ui::render_detail {
namespace {

// A rectangle with elliptic corners of radii rx, ry; its coverage of a pixel is counted in
// 4 × 4 samples, which only the pixels of the corner boxes need.
struct RoundedShape {
  Rect rect;
  double rx = 0;
  double ry = 0;

  // Radii are capped at half the sides, so opposite corner boxes never overlap. A zero radius on
  // either axis makes the shape square, which also keeps Coverage from dividing by zero.
  RoundedShape(const Rect& r, double radiusX, double radiusY) : rect(r) {
    rx = std::min(radiusX, r.width() / 2.0);
    ry = std::min(radiusY, r.height() / 2.0);
    if (rx <= 0 || ry <= 0) rx = ry = 0;
  }

  static constexpr int kSamples = 16;

  // Gives 0 outside the rectangle, all 16 in its straight parts, and in a corner box the number of
  // samples within the ellipse. For a 10 × 10 rectangle at the origin with radii 4, pixel (0, 0)
  // gets 0 and pixel (1, 1) gets 15.
  int Coverage(int x, int y) const {
    if (!rect.Contains({x, y})) return 0;
    if (rx == 0) return kSamples;
    // NAN marks an axis on which the pixel touches no corner; only a pixel with a centre on both
    // axes needs sampling.
    double cx = x < rect.left + rx ? rect.left + rx : x + 1 > rect.right - rx ? rect.right - rx : NAN;
    double cy = y < rect.top + ry ? rect.top + ry : y + 1 > rect.bottom - ry ? rect.bottom - ry : NAN;
    if (std::isnan(cx) || std::isnan(cy)) return kSamples;
    int inside = 0;
    for (int i = 0; i < 4; ++i) {
      double dy = (y + (i + 0.5) / 4 - cy) / ry;
      for (int j = 0; j < 4; ++j) {
        double dx = (x + (j + 0.5) / 4 - cx) / rx;
        // Samples on the straight side of the corner's centre are inside the shape.
        bool beyondX = (x < rect.left + rx) ? dx < 0 : dx > 0;
        bool beyondY = (y < rect.top + ry) ? dy < 0 : dy > 0;
        if (!beyondX || !beyondY || dx * dx + dy * dy <= 1) ++inside;
      }
    }
    return inside;
  }
  // True when row y lies between the corner boxes, where the shape spans the whole width.
  bool StraightRow(int y) const { return y >= rect.top + ry && y + 1 <= rect.bottom - ry; }
};

// The source positions of one direction of a stretched piece: for each destination pixel the
// two neighbouring source pixels and the second one's weight (0..256), the edges padded.
struct Taps {
  int first;
  int second;
  unsigned weight;
};

// Only the pixels from..to are computed, but offsets count from destStart, so a clipped repaint
// samples the same source positions as a full one.
std::vector<Taps> StretchTaps(int sourceStart, int sourceSpan, int destStart, int destSpan, int from, int to,
                              bool tiled) {
  std::vector<Taps> taps;
  taps.reserve(to - from);
  for (int d = from; d < to; ++d) {
    int offset = d - destStart;
    if (tiled || sourceSpan == destSpan) {
      int s = tiled ? offset % sourceSpan : offset;
      if (s < 0) s += sourceSpan;
      taps.push_back({sourceStart + s, sourceStart + s, 0});
      continue;
    }
    // Pixel centres are matched, not edges: stretching 2 source pixels to 4 gives positions -0.25,
    // 0.25, 0.75 and 1.25. The outer two are clamped to 0 and 1, so the second pixel's weights are
    // 0, 64, 192 and 0.
    double position = (offset + 0.5) * sourceSpan / destSpan - 0.5;
    position = std::clamp(position, 0.0, static_cast<double>(sourceSpan - 1));
    int first = static_cast<int>(position);
    int second = std::min(first + 1, sourceSpan - 1);
    auto weight = static_cast<unsigned>(std::lround((position - first) * 256));
    taps.push_back({sourceStart + first, sourceStart + second, weight});
  }
  return taps;
}

// Premultiplied `a` and `b` mixed, `weight` (0..256) of b.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, unsigned weight) {
  if (weight == 0) return a;
  unsigned keep = 256 - weight;
  // The weights add up to 256, so a channel's sum is at most 255 * 256 = 0xFF00 and two channels
  // share a word without carrying into each other.
  std::uint32_t rb = ((a & 0x00FF00FF) * keep + (b & 0x00FF00FF) * weight) >> 8 & 0x00FF00FF;
  // Alpha and green were shifted down before multiplying, so their products already stand in the
  // right bytes.
  std::uint32_t ag = ((a >> 8 & 0x00FF00FF) * keep + (b >> 8 & 0x00FF00FF) * weight) & 0xFF00FF00;
  return rb | ag;
}

void PaintPiece(const Frame& frame, const Picture& picture, const ImagePiece& piece, const Rect& visible,
                const ImageSpec& spec) {
  std::vector<Taps> columns = StretchTaps(piece.from.left, piece.from.width(), piece.to.left, piece.to.width(),
                                          visible.left, visible.right, spec.xTiled);
  std::vector<Taps> rows = StretchTaps(piece.from.top, piece.from.height(), piece.to.top, piece.to.height(),
                                       visible.top, visible.bottom, spec.yTiled);
  for (int y = visible.top; y < visible.bottom; ++y) {
    const Taps& row = rows[y - visible.top];
    const std::uint32_t* upper = picture.pixels.data() + static_cast<std::ptrdiff_t>(row.first) * picture.width;
    const std::uint32_t* lower = picture.pixels.data() + static_cast<std::ptrdiff_t>(row.second) * picture.width;
    std::uint32_t* dest = frame.Row(y);
    for (int x = visible.left; x < visible.right; ++x) {
      const Taps& column = columns[x - visible.left];
      // Two horizontal mixes, then a vertical one. As the pixels are premultiplied, a fully clear
      // neighbour lowers the alpha without tinting the result.
      std::uint32_t pixel = Mix(Mix(upper[column.first], upper[column.second], column.weight),
                                Mix(lower[column.first], lower[column.second], column.weight), row.weight);
      if (spec.fade != 255) pixel = Scale(pixel, spec.fade);
      if (pixel != 0) dest[x] = Over(pixel, dest[x]);
    }
  }
}

}  // namespace

BgraPainter::BgraPainter(const Frame& frame, const Rect& dirty)
    : frame_(frame), dirty_(dirty.Intersect({0, 0, frame.width, frame.height})) {
  // The base clip stays on the stack for good, so Clip() has an entry to return. Being cut to the
  // frame, it also keeps the fill and image loops within the pixel rows.
  clips_.push_back(dirty_);
  for (int y = dirty_.top; y < dirty_.bottom; ++y) std::fill(frame_.Row(y) + dirty_.left, frame_.Row(y) + dirty_.right, 0u);
}

void BgraPainter::PushClip(const Rect& clip) { clips_.push_back(Clip().Intersect(clip)); }

void BgraPainter::PopClip() {
  if (clips_.size() > 1) clips_.pop_back();  // a stray Pop is ignored
}

Rect BgraPainter::Dirty() const { return dirty_; }

void BgraPainter::FillRect(const Rect& rect, Color color) {
  Rect area = rect.Intersect(Clip());
  if (area.empty() || (color >> 24) == 0) return;
  const std::uint32_t source = Premultiply(color);
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = frame_.Row(y);
    if (source >> 24 == 255) {
      std::fill(row + area.left, row + area.right, source);
    } else {
      for (int x = area.left; x < area.right; ++x) row[x] = Over(source, row[x]);
    }
  }
}

void BgraPainter::DrawBorder(const Rect& rect, int size, Color color, Size round) {
  Rect area = rect.Intersect(Clip());
  if (area.empty() || size <= 0 || (color >> 24) == 0) return;
  // The ring between the outer outline and the inner one; a border as wide as half the
  // rectangle leaves no inner outline and fills it.
  const RoundedShape outer(rect, round.cx, round.cy);
  const Rect innerRect = rect.Deflate({size, size, size, size});
  // Taking the border's width off the radii keeps the ring even round the corners: radius 10 and
  // size 2 give 8. Where the border is at least as wide as the radius, the inner corner is square.
  const RoundedShape inner(innerRect, std::max(0, round.cx - size), std::max(0, round.cy - size));
  const std::uint32_t source = Premultiply(color);
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = frame_.Row(y);
    const bool hollow = !innerRect.empty() && inner.StraightRow(y);
    for (int x = area.left; x < area.right; ++x) {
      if (hollow && x == innerRect.left) {
        // The loop's own increment then lands on innerRect.right, the first ring pixel on the far
        // side. When the clip starts further in, this jump is missed and the coverages cancel to 0
        // instead.
        x = innerRect.right - 1;  // nothing of the ring inside
        continue;
      }
      int coverage = outer.Coverage(x, y) - (innerRect.empty() ? 0 : inner.Coverage(x, y));
      if (coverage <= 0) continue;
      // Sixteenths become a 0..255 factor, so 8 samples give 127; full coverage takes the colour
      // unscaled.
      std::uint32_t pixel = coverage == RoundedShape::kSamples ? source : Scale(source, coverage * 255 / 16);
      row[x] = Over(pixel, row[x]);
    }
  }
}

void BgraPainter::ClearWindowArea(const Rect& rect, Size round) {
  // The parts are relative to the window's corner, hence the offset. Zeros are written directly
  // because blending a clear colour with Over would change nothing.
  for (const Rect& part : RoundedWindowRects({rect.width(), rect.height()}, round)) {
    Rect area = part.Offset(rect.left, rect.top).Intersect(Clip());
    for (int y = area.top; y < area.bottom; ++y) std::fill(frame_.Row(y) + area.left, frame_.Row(y) + area.right, 0u);
  }
}

// The result tells whether the image was found, not whether anything was painted: a control
// clipped away entirely still returns true.
bool BgraPainter::DrawImage(const Rect& control, const ImageSpec& image, std::string_view skinFolder) {
  PictureRef picture = FindImage(image, skinFolder);
  if (!picture) return false;
  const Rect visible = control.Intersect(Clip());
  if (visible.empty()) return true;
  // Pieces are laid out for the whole control and cut afterwards, so the clip doesn't shift the
  // stretching or tiling.
  for (const ImagePiece& piece : NineSlicePieces({picture->width, picture->height}, control, image)) {
    Rect area = piece.to.Intersect(visible);
    if (!area.empty()) PaintPiece(frame_, *picture, piece, area, image);
  }
  return true;
}

void BgraPainter::DrawText(const Rect& rect, std::string_view text, const FontSpec& font, Color color,
                           std::uint32_t style) {
  PaintText(frame_, Clip(), rect, text, font, color, style);
}

void BgraPainter::DrawRichText(const Rect& rect, std::string_view markup, const FontSpec& font, Color color,
                               std::uint32_t style) {
  PaintRichText(frame_, Clip(), rect, markup, font, color, style);
}

Size BgraPainter::MeasureText(std::string_view text, const FontSpec& font) { return MeasureLine(text, font); }

}  // namespace ui::render_detail
