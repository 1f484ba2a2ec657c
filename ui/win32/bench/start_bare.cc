// The bare side of the Windows start-up figures: `ui_start_bare [--layered]` shows a plain
// Win32 window of 400 x 260 titled "Kestro" — a Night header band and a line of CJK text on
// white, painted once — and runs until it is ended. Plain, it paints in WM_PAINT; with
// --layered it shows one UpdateLayeredWindow of a bitmap, as the framework's windows do.
#include <windows.h>

#include <cstring>

namespace {

constexpr int kWidth = 400, kHeight = 260, kBand = 40;
constexpr COLORREF kNight = RGB(0x14, 0x21, 0x3D), kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr wchar_t kText[] = L"正在连接加速服务器，请稍候……";

void PaintContent(HDC dc) {
  RECT whole{0, 0, kWidth, kHeight}, band{0, 0, kWidth, kBand};
  HBRUSH white = CreateSolidBrush(kWhite), night = CreateSolidBrush(kNight);
  FillRect(dc, &whole, white);
  FillRect(dc, &band, night);
  DeleteObject(white);
  DeleteObject(night);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x1F, 0x29, 0x37));
  RECT text{0, kBand, kWidth, kHeight};
  DrawTextW(dc, kText, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      PaintContent(BeginPaint(window, &paint));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The content once into a 32-bit bitmap, opaque (GDI leaves the alpha of what it draws 0),
// handed to the window in one UpdateLayeredWindow.
bool ShowLayered(HWND window, POINT at) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool shown = false;
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    PaintContent(memory);
    GdiFlush();
    auto* pixel = static_cast<DWORD*>(bits);
    for (int i = 0; i < kWidth * kHeight; ++i) pixel[i] |= 0xFF000000;
    SIZE size{kWidth, kHeight};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    shown = UpdateLayeredWindow(window, screen, &at, &size, memory, &origin, 0, &blend, ULW_ALPHA) != FALSE;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  const bool layered = argc == 2 && std::strcmp(argv[1], "--layered") == 0;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = L"KestroBare";
  if (RegisterClassW(&windowClass) == 0) return 1;
  const POINT at{(GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2};
  HWND window = CreateWindowExW(layered ? WS_EX_LAYERED : 0, windowClass.lpszClassName, L"Kestro", WS_POPUP, at.x,
                                at.y, kWidth, kHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return 1;
  if (layered && !ShowLayered(window, at)) return 1;
  ShowWindow(window, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
