#include "win32/win32_tray.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/ansi.h"
#include "ui/messages.h"
#include "win32/win32_api.h"
#include "win32/win32_icon.h"
#include "win32/win32_text.h"

#include <shellapi.h>

namespace ui::win32_backend {

namespace {

// The icon's callback message to its window.
constexpr UINT kIconMessage = WM_APP + 0x4C;
constexpr wchar_t kClassName[] = L"KestroNotifyIcon";

struct IconState {
  std::mutex mutex;
  NativeWindowDelegate* owner = nullptr;  // null once the icon is removed
  std::uint32_t iconId = 0;
  std::uint32_t message = 0;
  NOTIFYICONDATAW data{};  // the icon's window's thread's
  UINT taskbarCreated = 0;

  void Report(std::intptr_t mouseMessage) {
    std::lock_guard<std::mutex> lock(mutex);
    if (owner != nullptr) owner->PostNativeMessage(message, iconId, mouseMessage);
  }
};

LRESULT CALLBACK IconWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  auto* ref = reinterpret_cast<std::shared_ptr<IconState>*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (ref != nullptr && message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    delete ref;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  IconState* state = ref != nullptr ? ref->get() : nullptr;
  if (state != nullptr && message == kIconMessage) {
    const auto mouse = static_cast<UINT>(lParam);
    if (mouse == WM_LBUTTONDOWN || mouse == WM_LBUTTONDBLCLK || mouse == WM_RBUTTONUP) state->Report(mouse);
    return 0;
  }
  // A task bar that started again (Explorer restarted) knows no icon: it is added again.
  if (state != nullptr && state->taskbarCreated != 0 && message == state->taskbarCreated) {
    Shell_NotifyIconW(NIM_ADD, &state->data);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool RegisterIconClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = IconWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

void CopyTip(IconState& state, std::string_view ansi) {
  constexpr std::size_t kUnits = sizeof state.data.szTip / sizeof state.data.szTip[0];
  const std::u16string tip = Utf16Within(ansi, kUnits);
  std::memset(state.data.szTip, 0, sizeof state.data.szTip);
  std::memcpy(state.data.szTip, tip.data(), tip.size() * sizeof(char16_t));
}

class NotifyIcon : public TrayIcon {
 public:
  NotifyIcon(std::shared_ptr<IconState> state, HWND window) : state_(std::move(state)), window_(window) {}
  ~NotifyIcon() override {
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->owner = nullptr;
    }
    Shell_NotifyIconW(NIM_DELETE, &state_->data);
    DestroyIcon(state_->data.hIcon);
    // The window keeps its state until it goes (on its own thread); with that thread ended
    // it is gone already.
    if (GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId()) {
      DestroyWindow(window_);
    } else {
      PostMessageW(window_, WM_CLOSE, 0, 0);
    }
  }
  void SetTip(std::string_view ansi) override {
    NOTIFYICONDATAW change{};
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      CopyTip(*state_, ansi);
      change = state_->data;
    }
    change.uFlags = NIF_TIP;
    Shell_NotifyIconW(NIM_MODIFY, &change);
  }

 private:
  std::shared_ptr<IconState> state_;
  HWND window_;
};

}  // namespace

std::unique_ptr<TrayIcon> CreateNotifyIcon(const TrayIconParams& params) {
  HICON icon = LoadPngIcon(params.iconFile);
  if (icon == nullptr || !RegisterIconClass()) {
    if (icon != nullptr) DestroyIcon(icon);
    return nullptr;
  }
  auto state = std::make_shared<IconState>();
  state->owner = params.owner;
  state->iconId = params.iconId;
  state->message = params.message;
  state->taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  auto* ref = new std::shared_ptr<IconState>(state);
  HWND window = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr),
                                ref);
  if (window == nullptr) {
    delete ref;
    DestroyIcon(icon);
    return nullptr;
  }
  NOTIFYICONDATAW& data = state->data;
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = params.iconId;
  data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = kIconMessage;
  data.hIcon = icon;
  CopyTip(*state, params.tip);
  if (!Shell_NotifyIconW(NIM_ADD, &data)) {
    DestroyWindow(window);
    DestroyIcon(icon);
    return nullptr;
  }
  return std::make_unique<NotifyIcon>(std::move(state), window);
}

}  // namespace ui::win32_backend
