#include "win32/win32_backend.h"

#include <thread>

#include "render_win32/picture.h"
#include "win32/win32_api.h"
#include "win32/win32_clipboard.h"
#include "win32/win32_folder.h"
#include "win32/win32_loop.h"
#include "win32/win32_tray.h"
#include "win32/win32_window.h"

namespace ui::win32_backend {

namespace {

Rect RectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The primary monitor: the whole of it, or what its task bars leave.
Rect PrimaryMonitor(bool workArea) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) {
    return RectOf(workArea ? info.rcWork : info.rcMonitor);
  }
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (workArea) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return RectOf(area);
}

// Wine names itself through an export of its ntdll that Windows' has not.
bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class Win32Backend : public Backend {
 public:
  std::string_view Name() const override { return "win32"; }
  std::unique_ptr<NativeWindow> CreateNativeWindow(const NativeWindowParams& params,
                                                   NativeWindowDelegate& delegate) override {
    return CreateLayeredWindow(params, delegate);
  }
  Rect WorkArea() const override { return PrimaryMonitor(true); }
  Rect ScreenRect() const override { return PrimaryMonitor(false); }
  Point CursorPosition() const override {
    POINT at{};
    GetCursorPos(&at);
    return {at.x, at.y};
  }
  bool SetClipboardText(std::string_view ansi) override { return PutClipboardText(ansi); }
  std::optional<std::string> ClipboardText() const override { return TakeClipboardText(); }
  std::unique_ptr<LoopWaiter> CreateWaiter() override { return CreateMessageWaiter(); }
  std::unique_ptr<TrayIcon> CreateTrayIcon(const TrayIconParams& params) override { return CreateNotifyIcon(params); }
  // Layered windows compose their alpha on every Windows the program runs on; Wine shows
  // per-pixel alpha as black, so under Wine windows go without drop shadows.
  bool Composited() const override { return composited_; }
  void PickFolder(NativeWindow* owner, std::string_view title,
                  std::function<void(std::optional<std::string>)> done) override {
    BrowseForFolder(HandleOf(owner), title, std::move(done));
  }

 private:
  const bool composited_ = !UnderWine();
};

}  // namespace

std::unique_ptr<Backend> Create() {
  // The first image would wait ~20 ms for the codec libraries and the factory: they are made
  // on a thread of their own while the program makes its first windows.
  std::thread(render_detail::PrepareImageDecoding).detach();
  return std::make_unique<Win32Backend>();
}

}  // namespace ui::win32_backend
