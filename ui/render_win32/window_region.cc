/*
 * Turns a window's size and corner ellipse into a GDI region, and that same region into a list of
 * pixel rectangles. The list is read back from the region itself, so both forms follow the same
 * rounded corners.
 */
#include "window_region.h"

#include <windows.h>

namespace ui::render_detail {

HRGN__* RoundedWindowRegion(Size size, Size round) {
  if (round.cx <= 0 || round.cy <= 0 || size.cx <= 0 || size.cy <= 0) return nullptr;
  // The region leaves out its right and bottom edges; one more pixel covers the window.
  return CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, round.cx, round.cy);
}

std::vector<Rect> RoundedWindowRects(Size size, Size round) {
  if (size.cx <= 0 || size.cy <= 0) return {};
  HRGN region = RoundedWindowRegion(size, round);
  // A null region here means square corners or a region GDI could not make; either way the whole
  // window is the one rectangle.
  if (region == nullptr) return {{0, 0, size.cx, size.cy}};
  std::vector<Rect> rects;
  // Called without a buffer, this only returns the byte count needed.
  DWORD bytes = GetRegionData(region, 0, nullptr);
  std::vector<unsigned char> data(bytes);
  if (bytes != 0 && GetRegionData(region, bytes, reinterpret_cast<RGNDATA*>(data.data())) == bytes) {
    const auto* header = reinterpret_cast<const RGNDATA*>(data.data());
    const auto* parts = reinterpret_cast<const RECT*>(header->Buffer);
    for (DWORD i = 0; i < header->rdh.nCount; ++i) {
      Rect part{static_cast<int>(parts[i].left), static_cast<int>(parts[i].top), static_cast<int>(parts[i].right),
                static_cast<int>(parts[i].bottom)};
      // Cuts off the extra pixel the region was made with.
      part = part.Intersect({0, 0, size.cx, size.cy});
      if (!part.empty()) rects.push_back(part);
    }
  }
  DeleteObject(region);
  return rects;
}

}  // namespace ui::render_detail
