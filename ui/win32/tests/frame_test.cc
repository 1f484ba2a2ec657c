// A layered window shows the frame it is handed: its opaque pixels on the screen where the
// window stands (what Wine can show), and every byte of it, alpha included, to whoever asks
// the frame for a copy (what Wine cannot show: it draws per-pixel alpha as black).
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/screen.h"
#include "win32/win32_frame.h"

namespace {

using namespace win32_testing;
using ui::win32_backend::LayeredFrame;

constexpr std::uint32_t kOpaque = 0xFF2060C0;
constexpr std::uint32_t kHalfGreen = 0x80008000;  // green at half alpha, premultiplied

// Left half opaque, right half translucent.
void Paint(LayeredFrame& frame) {
  for (int y = 0; y < frame.size().cy; ++y) {
    std::uint32_t* row = frame.Row(y);
    for (int x = 0; x < frame.size().cx; ++x) row[x] = x < frame.size().cx / 2 ? kOpaque : kHalfGreen;
  }
}

TEST(LayeredFrameTest, StartsTransparentAndRefusesEmptySides) {
  LayeredFrame frame;
  ASSERT_TRUE(frame.Resize({6, 4}));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(frame.Row(y)[x], 0u) << x << "," << y;
  }
  EXPECT_EQ(frame.Row(4), nullptr);
  EXPECT_EQ(frame.Row(-1), nullptr);
  EXPECT_FALSE(frame.Resize({0, 4}));
  EXPECT_EQ(frame.size(), (ui::Size{}));
  EXPECT_FALSE(frame.ShowOn(nullptr));
}

TEST(LayeredFrameTest, CopiesInOnlyTheRectangleAsked) {
  LayeredFrame frame;
  ASSERT_TRUE(frame.Resize({4, 3}));
  const std::uint32_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  frame.CopyIn(pixels, {1, 1, 3, 5});  // cut to the frame
  const std::uint32_t expected[12] = {0, 0, 0, 0, 0, 6, 7, 0, 0, 10, 11, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(frame.Row(i / 4)[i % 4], expected[i]) << "pixel " << i;
}

TEST(LayeredFrameTest, TheWindowShowsTheFrameAndACopyKeepsItsAlpha) {
  if (!HasDisplay()) GTEST_SKIP() << kNoDisplay;
  HWND hwnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"frame", WS_POPUP, 300,
                              200, 120, 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(hwnd, nullptr);
  LayeredFrame frame;
  ASSERT_TRUE(frame.Resize({120, 80}));
  Paint(frame);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(frame.ShowOn(hwnd));
  EXPECT_TRUE(PumpUntil([] { return ScreenPixel({310, 210}) == 0x2060C0; }))
      << "the opaque half never showed; the screen has " << std::hex << ScreenPixel({310, 210});
  EXPECT_NE(ScreenPixel({290, 210}), 0x2060C0u) << "the window shows left of where it stands";

  // The copy a printing program gets holds the premultiplied bytes, alpha and all.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, 120, -80, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, copy);
  frame.CopyTo(dc);
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  EXPECT_EQ(pixels[10 * 120 + 10], kOpaque);
  EXPECT_EQ(pixels[10 * 120 + 100], kHalfGreen);
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(copy);
  DestroyWindow(hwnd);
}

}  // namespace
