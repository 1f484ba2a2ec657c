#include "win32/win32_window.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ansi.h"
#include "render_win32/window_region.h"
#include "ui/messages.h"
#include "win32/win32_input.h"
#include "win32/win32_shared.h"
#include "win32/win32_text.h"

namespace ui::win32_backend {

namespace {

constexpr wchar_t kClassName[] = L"KestroWindow";
constexpr wchar_t kDoubleClickClassName[] = L"KestroWindowDblClk";

// The renderer's rounded region, which the framework's shadows leave clear.
void ApplyRegion(Shared& s) {
  Size round;
  Size size;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    round = s.round;
    size = {s.bounds.width(), s.bounds.height()};
  }
  // The system owns the region from here on.
  SetWindowRgn(s.hwnd, render_detail::RoundedWindowRegion(size, round), FALSE);
}

// ----- Stacking: a companion stands directly below its window.

void PlaceDirectlyBelow(HWND companion, HWND window, bool sameThread) {
  if (companion == nullptr || window == nullptr || GetWindow(window, GW_HWNDNEXT) == companion) return;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  if (!sameThread) flags |= SWP_ASYNCWINDOWPOS;
  SetWindowPos(companion, window, 0, 0, 0, 0, flags);
}

void StackBelowItsWindow(const Shared& companion) {
  const std::shared_ptr<Shared> window = companion.companionOf.lock();
  if (window == nullptr || !IsWindowVisible(companion.hwnd)) return;
  PlaceDirectlyBelow(companion.hwnd, window->Handle(), window->thread == companion.thread);
}

void KeepCompanionsBelow(const Shared& s) {
  std::vector<std::shared_ptr<Shared>> companions;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const std::weak_ptr<Shared>& weak : s.companions) {
      if (std::shared_ptr<Shared> companion = weak.lock()) companions.push_back(std::move(companion));
    }
  }
  for (const std::shared_ptr<Shared>& companion : companions) {
    const HWND hwnd = companion->Handle();
    if (hwnd != nullptr && IsWindowVisible(hwnd)) PlaceDirectlyBelow(hwnd, s.hwnd, companion->thread == s.thread);
  }
}

// ----- Messages (the window's thread).

// The host moved or sized the window (a drag, the desktop): the framework hears it.
void TakeHostPlace(Shared& s, const WINDOWPOS& place) {
  if (s.applyingOwn || IsIconic(s.hwnd) || (place.flags & SWP_NOMOVE && place.flags & SWP_NOSIZE)) return;
  RECT now{};
  GetWindowRect(s.hwnd, &now);
  bool moved = false;
  bool resized = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    const Rect rect{now.left, now.top, now.right, now.bottom};
    moved = rect.left != s.bounds.left || rect.top != s.bounds.top;
    resized = rect.width() != s.bounds.width() || rect.height() != s.bounds.height();
    if (resized) s.dirty = {0, 0, rect.width(), rect.height()};
    s.bounds = rect;
  }
  if (moved) s.Post(msg::kMove, 0, PackPoint({now.left, now.top}));
  if (resized) {
    ApplyRegion(s);
    s.Post(msg::kSize, kSizeRestored, PackPoint({now.right - now.left, now.bottom - now.top}));
  }
}

// The desktop minimised or restored the window itself: the window hears it as the system
// command, so that its owned windows follow.
void TakeHostMinimized(Shared& s) {
  const bool iconic = IsIconic(s.hwnd) != FALSE;
  bool cached = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    cached = s.minimized;
  }
  if (iconic != cached && !s.applyingOwn) s.Post(msg::kSysCommand, iconic ? syscmd::kMinimize : syscmd::kRestore, 0);
}

void ForgetWindow(HWND hwnd, std::shared_ptr<Shared>* ref) {
  Shared& s = **ref;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hwnd = nullptr;
    s.visible = false;
  }
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.clear();
  }
  delete ref;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* ref = static_cast<std::shared_ptr<Shared>*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ref));
    std::lock_guard<std::mutex> lock((*ref)->mutex);
    (*ref)->hwnd = hwnd;
  }
  auto* ref = reinterpret_cast<std::shared_ptr<Shared>*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (ref == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  Shared& s = **ref;
  switch (message) {
    case kRunQueued:
      RunQueued(s);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(s, wParam, lParam);
      return 0;
    case WM_MOUSELEAVE:
      PostLeave(s);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      OnButton(s, message, lParam);
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(s, wParam, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      if (s.drag != Drag::kNone) s.drag = Drag::kNone;
      // A popup holds the pointer while it shows; losing it is a press elsewhere.
      if (s.popup && reinterpret_cast<HWND>(lParam) != hwnd && IsWindowVisible(hwnd)) s.Post(msg::kActivate, 0, 0);
      return 0;
    case WM_KEYDOWN:
      // A key the input method takes for its composition types nothing by itself.
      if (wParam != VK_PROCESSKEY) s.Post(msg::kKeyDown, wParam, 0);
      return 0;
    case WM_CHAR:
      OnCharacter(s, static_cast<char16_t>(wParam));
      return 0;
    case WM_UNICHAR:
      if (wParam == UNICODE_NOCHAR) return TRUE;
      for (char16_t unit : Utf16Of(static_cast<char32_t>(wParam))) OnCharacter(s, unit);
      return 0;
    case WM_IME_STARTCOMPOSITION:
      PlaceComposition(s);
      break;
    case WM_ACTIVATE:
      // A popup hears only of the user going elsewhere, not of its own hiding.
      if (LOWORD(wParam) == WA_INACTIVE && (!s.popup || IsWindowVisible(hwnd))) {
        s.Post(msg::kActivate, 0, 0);
      } else if (LOWORD(wParam) != WA_INACTIVE && !s.popup) {
        s.Post(msg::kActivate, 1, 0);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      if (s.noActivate) return MA_NOACTIVATE;
      break;
    case WM_NCHITTEST:
      return s.inputless ? HTTRANSPARENT : HTCLIENT;
    case WM_WINDOWPOSCHANGED: {
      const auto& place = *reinterpret_cast<const WINDOWPOS*>(lParam);
      TakeHostMinimized(s);
      TakeHostPlace(s, place);
      if ((place.flags & SWP_NOZORDER) == 0 || (place.flags & SWP_SHOWWINDOW) != 0) {
        KeepCompanionsBelow(s);
        StackBelowItsWindow(s);
      }
      return 0;
    }
    case WM_SYSCOMMAND: {
      const std::uintptr_t command = wParam & 0xFFF0;
      if (command == syscmd::kMinimize || command == syscmd::kMaximize || command == syscmd::kRestore ||
          command == syscmd::kClose) {
        s.Post(msg::kSysCommand, command, 0);
        return 0;
      }
      break;
    }
    case WM_CLOSE:
      s.Post(msg::kSysCommand, syscmd::kClose, 0);
      return 0;
    case WM_PRINT:
    case WM_PRINTCLIENT:
      s.frame.CopyTo(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_PAINT:
      ValidateRect(hwnd, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCDESTROY:
      ForgetWindow(hwnd, ref);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* RegisteredClass(bool doubleClicks) {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    const bool plain = RegisterClassExW(&windowClass) != 0;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpszClassName = kDoubleClickClassName;
    return plain && RegisterClassExW(&windowClass) != 0;
  }();
  if (!registered) return nullptr;
  return doubleClicks ? kDoubleClickClassName : kClassName;
}

class LayeredWindow : public NativeWindow {
 public:
  LayeredWindow(const NativeWindowParams& params, NativeWindowDelegate& delegate)
      : shared_(std::make_shared<Shared>()) {
    Shared& s = *shared_;
    s.delegate = &delegate;
    s.bounds = params.bounds;
    s.topmost = params.topmost;
    s.title = params.title;
    s.thread = GetCurrentThreadId();
    s.popup = params.popup;
    s.inputless = params.inputless;
    s.noActivate = params.noActivate || params.inputless;
    if (auto* window = dynamic_cast<LayeredWindow*>(params.companionOf)) {
      s.companionOf = window->shared_;
      std::lock_guard<std::mutex> lock(window->shared_->mutex);
      window->shared_->companions.push_back(shared_);
    }
    DWORD exStyle = WS_EX_LAYERED;
    if (params.toolWindow || params.popup || s.noActivate) exStyle |= WS_EX_TOOLWINDOW;
    if (params.topmost) exStyle |= WS_EX_TOPMOST;
    if (s.noActivate) exStyle |= WS_EX_NOACTIVATE;
    if (params.inputless) exStyle |= WS_EX_TRANSPARENT;
    // A window of its own (not a tool window) takes the task bar's minimise and close.
    const DWORD style = WS_POPUP | ((exStyle & WS_EX_TOOLWINDOW) == 0 ? WS_SYSMENU | WS_MINIMIZEBOX : 0);
    const std::u16string title = platform::ansi::ToUtf16(params.title);
    const Rect& b = params.bounds;
    // The window keeps a reference to its state until the system destroys it.
    auto* ref = new std::shared_ptr<Shared>(shared_);
    const HWND hwnd = CreateWindowExW(exStyle, RegisteredClass(params.doubleClicks),
                                      reinterpret_cast<const wchar_t*>(title.c_str()), style, b.left, b.top,
                                      std::max(1, b.width()), std::max(1, b.height()), HandleOf(params.owner), nullptr,
                                      GetModuleHandleW(nullptr), ref);
    if (hwnd == nullptr) delete ref;
  }

  ~LayeredWindow() override { Destroy(); }

  HWND Handle() const { return shared_->Handle(); }

  Rect Bounds() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->bounds;
  }
  void SetBounds(const Rect& bounds) override {
    const Rect clean{bounds.left, bounds.top, std::max(bounds.left, bounds.right), std::max(bounds.top, bounds.bottom)};
    bool resized = false;
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      resized = clean.width() != shared_->bounds.width() || clean.height() != shared_->bounds.height();
      if (resized) shared_->dirty = {0, 0, clean.width(), clean.height()};
      shared_->bounds = clean;
    }
    OnWindowThread(shared_, [clean, resized](Shared& s) {
      s.applyingOwn = true;
      SetWindowPos(s.hwnd, nullptr, clean.left, clean.top, std::max(1, clean.width()), std::max(1, clean.height()),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      s.applyingOwn = false;
      if (resized) ApplyRegion(s);
    });
  }
  bool IsVisible() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->visible;
  }
  void SetVisible(bool visible, bool activate) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      if (visible && !shared_->visible) shared_->dirty = {0, 0, shared_->bounds.width(), shared_->bounds.height()};
      shared_->visible = visible;
    }
    OnWindowThread(shared_, [activate](Shared& s) {
      // The host follows the latest request.
      bool visible = false;
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        visible = s.visible;
      }
      if (!visible) {
        // Hidden first, so that giving the pointer back is no press elsewhere.
        ShowWindow(s.hwnd, SW_HIDE);
        if (s.popup && GetCapture() == s.hwnd) ReleaseCapture();
        return;
      }
      // A window that is never seen nor pressed (the home frame) takes no activation: it
      // would only take the focus from where the user is, and costs the first frame time.
      ShowWindow(s.hwnd, activate && !s.noActivate && !s.invisible ? SW_SHOW : SW_SHOWNOACTIVATE);
      // A popup holds the pointer while it shows, so that it hears of a press outside it.
      if (s.popup) SetCapture(s.hwnd);
    });
  }
  bool IsMinimized() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->minimized;
  }
  void SetMinimized(bool minimized) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      if (shared_->minimized && !minimized) shared_->dirty = {0, 0, shared_->bounds.width(), shared_->bounds.height()};
      shared_->minimized = minimized;
    }
    OnWindowThread(shared_, [minimized](Shared& s) {
      s.applyingOwn = true;
      ShowWindow(s.hwnd, minimized ? SW_MINIMIZE : SW_RESTORE);
      s.applyingOwn = false;
    });
  }
  bool IsTopmost() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->topmost;
  }
  void SetTopmost(bool topmost) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      shared_->topmost = topmost;
    }
    OnWindowThread(shared_, [topmost](Shared& s) {
      SetWindowPos(s.hwnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    });
  }
  void Raise() override {
    // Owned windows stay above their owner by the system's own rule.
    OnWindowThread(shared_, [](Shared& s) {
      SetWindowPos(s.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    });
  }
  std::string Title() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->title;
  }
  void SetTitle(std::string_view ansi) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      shared_->title = ansi;
    }
    OnWindowThread(shared_, [wide = platform::ansi::ToUtf16(ansi)](Shared& s) {
      SetWindowTextW(s.hwnd, reinterpret_cast<const wchar_t*>(wide.c_str()));
    });
  }
  void SetRoundCorner(Size round) override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      const Size clean{std::max(0, round.cx), std::max(0, round.cy)};
      if (shared_->destroyed || clean == shared_->round) return;
      shared_->round = clean;
    }
    OnWindowThread(shared_, [](Shared& s) { ApplyRegion(s); });
  }
  Size RoundCorner() const override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->round;
  }
  void MakeInvisible() override {
    OnWindowThread(shared_, [](Shared& s) {
      s.invisible = true;
      s.inputless = true;
      SetWindowLongPtrW(s.hwnd, GWL_EXSTYLE, GetWindowLongPtrW(s.hwnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
      // A frame of nothing at all, also over what an earlier frame showed.
      const Size size = ClientSize(s);
      if (s.frame.Resize({std::max(1, size.cx), std::max(1, size.cy)})) {
        for (int y = 0; y < s.frame.size().cy; ++y) std::fill_n(s.frame.Row(y), s.frame.size().cx, 0u);
        s.frame.ShowOn(s.hwnd);
      }
    });
  }
  void Invalidate(const Rect& rect) override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    const Rect inside = rect.Intersect({0, 0, shared_->bounds.width(), shared_->bounds.height()});
    shared_->dirty = shared_->dirty.Union(inside);
  }
  bool Update() override {
    Shared& s = *shared_;
    if (!s.OnItsThread() || s.Handle() == nullptr) return false;
    Rect dirty;
    Size size;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.destroyed || !s.visible || s.minimized || s.invisible || s.dirty.empty()) return false;
      dirty = s.dirty;
      s.dirty = {};
      size = {s.bounds.width(), s.bounds.height()};
    }
    NativeWindowDelegate* delegate = nullptr;
    {
      std::lock_guard<std::mutex> lock(s.delegateMutex);
      delegate = s.delegate;
    }
    if (delegate == nullptr) return false;
    if (s.canvas == nullptr || s.canvas->size() != size) {
      s.canvas = std::make_unique<Canvas>(size);
      dirty = {0, 0, size.cx, size.cy};
    }
    const Size frameSize = s.canvas->size();
    if (s.frame.size() != frameSize) dirty = {0, 0, frameSize.cx, frameSize.cy};
    if (!s.frame.Resize(frameSize)) return false;
    {
      const std::unique_ptr<Painter> painter = s.canvas->BeginFrame(dirty);
      delegate->PaintNative(*painter);
    }
    s.frame.CopyIn(s.canvas->Pixels(), dirty);
    if (s.frame.ShowOn(s.hwnd) && !s.frameShown) {
      s.frameShown = true;
      std::lock_guard<std::mutex> lock(s.delegateMutex);
      if (s.delegate != nullptr) s.delegate->FirstFrameShown();
    }
    return true;
  }
  void BeginMoveDrag(Point point) override {
    OnWindowThread(shared_, [point](Shared& s) {
      if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) return;
      s.drag = Drag::kMove;
      s.grab = point;
      if (GetCapture() != s.hwnd) SetCapture(s.hwnd);
    });
  }
  void BeginResizeDrag(Point point, int edge) override {
    OnWindowThread(shared_, [point, edge](Shared& s) {
      if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0) return;
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.dragStart = s.bounds;
      }
      s.drag = Drag::kResize;
      s.edge = edge;
      s.grab = {s.dragStart.left + point.x, s.dragStart.top + point.y};
      if (GetCapture() != s.hwnd) SetCapture(s.hwnd);
    });
  }
  void SetSizeLimits(Size minimum, Size maximum) override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->minimum = minimum;
    shared_->maximum = maximum;
  }
  void Destroy() override {
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      if (shared_->destroyed) return;
      shared_->destroyed = true;
      shared_->visible = false;
    }
    {
      std::lock_guard<std::mutex> lock(shared_->delegateMutex);
      shared_->delegate = nullptr;
    }
    OnWindowThread(shared_, [](Shared& s) { DestroyWindow(s.hwnd); });
  }

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace

std::unique_ptr<NativeWindow> CreateLayeredWindow(const NativeWindowParams& params, NativeWindowDelegate& delegate) {
  return std::make_unique<LayeredWindow>(params, delegate);
}

HWND HandleOf(const NativeWindow* window) {
  const auto* layered = dynamic_cast<const LayeredWindow*>(window);
  return layered != nullptr ? layered->Handle() : nullptr;
}

}  // namespace ui::win32_backend
