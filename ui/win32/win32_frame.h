// The frame a layered window shows: a top-down 32-bit DIB of premultiplied BGRA pixels
// (0xAARRGGBB words) selected into a memory DC, handed to the system whole by
// UpdateLayeredWindow with per-pixel alpha. One thread at a time (the window's).
#pragma once

#include <cstdint>

#include "ui/geometry.h"
#include "win32/win32_api.h"

namespace ui::win32_backend {

class LayeredFrame {
 public:
  LayeredFrame() = default;
  ~LayeredFrame();
  LayeredFrame(const LayeredFrame&) = delete;
  LayeredFrame& operator=(const LayeredFrame&) = delete;

  // Makes the frame `size`, fully transparent, unless it has that size already; false (and
  // an empty frame) when the system refuses the bitmap or a side is not positive.
  bool Resize(Size size);
  Size size() const { return size_; }
  // Row `y` of the frame, size().cx pixels; null outside it.
  std::uint32_t* Row(int y);
  const std::uint32_t* Row(int y) const;
  // Copies `rect` of `pixels` (rows of `size().cx` pixels, the frame's own layout) in.
  void CopyIn(const std::uint32_t* pixels, const Rect& rect);
  // Hands the frame to the layered window `hwnd` where it stands; false when the system
  // refuses it (or the frame is empty).
  bool ShowOn(HWND hwnd) const;
  // Copies the frame to `dc` at its origin (a window asked to print itself).
  void CopyTo(HDC dc) const;

 private:
  void Release();

  Size size_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

}  // namespace ui::win32_backend
