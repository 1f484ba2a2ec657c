#include "win32/win32_frame.h"

#include <algorithm>
#include <cstring>

namespace ui::win32_backend {

LayeredFrame::~LayeredFrame() { Release(); }

void LayeredFrame::Release() {
  if (dc_ != nullptr) {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
  bits_ = nullptr;
  size_ = {};
}

bool LayeredFrame::Resize(Size size) {
  if (bits_ != nullptr && size == size_) return true;
  Release();
  if (size.cx <= 0 || size.cy <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down, as the framework's frames are laid out
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  dc_ = CreateCompatibleDC(nullptr);
  if (bitmap_ == nullptr || dc_ == nullptr || bits == nullptr) {
    Release();
    return false;
  }
  previous_ = SelectObject(dc_, bitmap_);
  bits_ = static_cast<std::uint32_t*>(bits);
  size_ = size;
  std::memset(bits_, 0, static_cast<std::size_t>(size.cx) * size.cy * 4);
  return true;
}

std::uint32_t* LayeredFrame::Row(int y) {
  if (bits_ == nullptr || y < 0 || y >= size_.cy) return nullptr;
  return bits_ + static_cast<std::ptrdiff_t>(y) * size_.cx;
}

const std::uint32_t* LayeredFrame::Row(int y) const { return const_cast<LayeredFrame*>(this)->Row(y); }

void LayeredFrame::CopyIn(const std::uint32_t* pixels, const Rect& rect) {
  const Rect area = rect.Intersect({0, 0, size_.cx, size_.cy});
  if (bits_ == nullptr || pixels == nullptr || area.empty()) return;
  // GDI may still be reading the bitmap of an earlier call.
  GdiFlush();
  const auto width = static_cast<std::size_t>(area.width());
  for (int y = area.top; y < area.bottom; ++y) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * size_.cx + area.left;
    std::memcpy(bits_ + at, pixels + at, width * 4);
  }
}

bool LayeredFrame::ShowOn(HWND hwnd) const {
  if (bits_ == nullptr) return false;
  SIZE size{size_.cx, size_.cy};
  POINT origin{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, dc_, &origin, 0, &blend, ULW_ALPHA) != FALSE;
}

void LayeredFrame::CopyTo(HDC dc) const {
  if (dc_ != nullptr) BitBlt(dc, 0, 0, size_.cx, size_.cy, dc_, 0, 0, SRCCOPY);
}

}  // namespace ui::win32_backend
