#include "tests/screen.h"

#include <cstdlib>

#include "win32/win32_api.h"

namespace win32_testing {

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

std::uint32_t ScreenPixel(ui::Point at) {
  HDC screen = GetDC(nullptr);
  const COLORREF pixel = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return (GetRValue(pixel) << 16) | (GetGValue(pixel) << 8) | GetBValue(pixel);
}

std::optional<ui::Point> FindOnScreen(std::uint32_t rgb, const ui::Rect& area) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof info.bmiHeader, area.width(), -area.height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  HDC screen = GetDC(nullptr);
  BitBlt(dc, 0, 0, area.width(), area.height(), screen, area.left, area.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  GdiFlush();
  std::optional<ui::Point> found;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; pixels != nullptr && i < area.width() * area.height() && !found; ++i) {
    if ((pixels[i] & 0xFFFFFF) == rgb) found = ui::Point{area.left + i % area.width(), area.top + i / area.width()};
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return found;
}

bool Xdotool(const std::string& arguments) {
  // Wine starts a host program named by its host path as it is.
  std::string command = "/usr/bin/xdotool " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  // For a host program Wine answers with no process handle and a thread handle left as its
  // stack held it, often a live handle of ours: only handles of a real process are closed.
  if (process.hProcess != nullptr) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  return true;
}

bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() - start > static_cast<ULONGLONG>(milliseconds)) return done();
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

}  // namespace win32_testing
