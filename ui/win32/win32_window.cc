#include "win32/win32_window.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ansi.h"
#include "ui/messages.h"
#include "ui/render.h"
#include "win32/win32_frame.h"
#include "win32/win32_text.h"

#include <imm.h>

namespace ui::win32_backend {

namespace {

// The window's queued operations are due (posted by other threads).
constexpr UINT kRunQueued = WM_APP + 0x4B;
constexpr wchar_t kClassName[] = L"KestroWindow";
constexpr wchar_t kDoubleClickClassName[] = L"KestroWindowDblClk";
// The input method's candidates open this far below the point it composes at: a line of the
// skins' body text.
constexpr int kCompositionLineHeight = 20;

enum class Drag { kNone, kMove, kResize };

// What a window shares between the threads that call it and its own thread.
struct Shared {
  // Guards the cached state below; every NativeWindow getter answers from it.
  mutable std::mutex mutex;
  Rect bounds;
  bool visible = false;
  bool minimized = false;
  bool topmost = false;
  bool destroyed = false;
  std::string title;
  Size round;
  Rect dirty;
  Size minimum;
  Size maximum;
  HWND hwnd = nullptr;  // null once the system has destroyed the window
  std::vector<std::weak_ptr<Shared>> companions;  // the windows standing directly below it

  // Posting holds this lock so that Destroy can cut the delegate off while the window posts.
  std::mutex delegateMutex;
  NativeWindowDelegate* delegate = nullptr;

  std::mutex queueMutex;
  std::deque<std::function<void()>> queue;  // operations of other threads, for the window's

  // Fixed at creation.
  DWORD thread = 0;
  bool popup = false;
  bool inputless = false;
  bool noActivate = false;
  std::weak_ptr<Shared> companionOf;

  // The window's thread's alone.
  bool invisible = false;
  bool tracking = false;      // a leave report is asked for
  bool applyingOwn = false;   // the window applies a place asked for: no report of it
  Drag drag = Drag::kNone;
  int edge = 0;               // hit:: sizing answer of a resize drag
  Point grab;                 // window pixels of a move drag, screen pixels of a resize drag
  Rect dragStart;
  Point lastPress;            // window pixels; the input method's windows open there
  char16_t highSurrogate = 0;
  std::unique_ptr<Canvas> canvas;
  LayeredFrame frame;
  bool frameShown = false;

  void Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    std::lock_guard<std::mutex> lock(delegateMutex);
    if (delegate != nullptr) delegate->PostNativeMessage(message, wParam, lParam);
  }
  HWND Handle() const {
    std::lock_guard<std::mutex> lock(mutex);
    return hwnd;
  }
  bool OnItsThread() const { return GetCurrentThreadId() == thread; }
};

// Runs `work` with the window on its thread: now there, else queued for it, unless the
// window is gone by then.
void OnWindowThread(const std::shared_ptr<Shared>& shared, std::function<void(Shared&)> work) {
  if (shared->OnItsThread()) {
    if (shared->Handle() != nullptr) work(*shared);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(shared->queueMutex);
    shared->queue.push_back([weak = std::weak_ptr<Shared>(shared), work = std::move(work)] {
      if (std::shared_ptr<Shared> s = weak.lock(); s != nullptr && s->Handle() != nullptr) work(*s);
    });
  }
  if (HWND hwnd = shared->Handle()) PostMessageW(hwnd, kRunQueued, 0, 0);
}

void RunQueued(Shared& s) {
  std::deque<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(s.queueMutex);
    due.swap(s.queue);
  }
  for (const std::function<void()>& work : due) work();
}

Point PointOf(LPARAM lParam) {
  return {static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
}

Size ClientSize(const Shared& s) {
  std::lock_guard<std::mutex> lock(s.mutex);
  return {s.bounds.width(), s.bounds.height()};
}

bool Inside(const Shared& s, Point point) {
  const Size size = ClientSize(s);
  return Rect{0, 0, size.cx, size.cy}.Contains(point);
}

// The system's rounded region, whose corner ellipses the framework's shadows leave clear.
void ApplyRegion(Shared& s) {
  Size round;
  Size size;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    round = s.round;
    size = {s.bounds.width(), s.bounds.height()};
  }
  HRGN region = nullptr;
  if (round.cx > 0 && round.cy > 0 && size.cx > 0 && size.cy > 0) {
    region = CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, round.cx, round.cy);
  }
  // The system owns the region from here on.
  SetWindowRgn(s.hwnd, region, FALSE);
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

// ----- Drags the backend runs itself, so that the UI loop keeps running while they last (the
// system's own move loop would hold the thread until the button goes up).

// The bounds a drag of the sizing `edge` gives `start` for the pointer's travel `delta`.
Rect ResizedFor(const Rect& start, int edge, Point delta, Size minimum, Size maximum) {
  struct Sides {
    int edge;
    bool left, top, right, bottom;
  };
  static constexpr Sides kSides[] = {
      {hit::kLeft, true, false, false, false},     {hit::kRight, false, false, true, false},
      {hit::kTop, false, true, false, false},      {hit::kBottom, false, false, false, true},
      {hit::kTopLeft, true, true, false, false},   {hit::kTopRight, false, true, true, false},
      {hit::kBottomLeft, true, false, false, true}, {hit::kBottomRight, false, false, true, true},
  };
  const auto* sides = std::find_if(std::begin(kSides), std::end(kSides), [&](const Sides& s) { return s.edge == edge; });
  if (sides == std::end(kSides)) return start;
  auto limit = [](int extent, int low, int high) {
    if (low > 0) extent = std::max(extent, low);
    if (high > 0) extent = std::min(extent, high);
    return std::max(extent, 1);
  };
  const int dx = sides->left ? -delta.x : sides->right ? delta.x : 0;
  const int dy = sides->top ? -delta.y : sides->bottom ? delta.y : 0;
  const int width = limit(start.width() + dx, minimum.cx, maximum.cx);
  const int height = limit(start.height() + dy, minimum.cy, maximum.cy);
  const int left = sides->left ? start.right - width : start.left;
  const int top = sides->top ? start.bottom - height : start.top;
  return {left, top, left + width, top + height};
}

void FollowDrag(Shared& s) {
  POINT cursor{};
  GetCursorPos(&cursor);
  if (s.drag == Drag::kMove) {
    SetWindowPos(s.hwnd, nullptr, cursor.x - s.grab.x, cursor.y - s.grab.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  Size minimum;
  Size maximum;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    minimum = s.minimum;
    maximum = s.maximum;
  }
  const Rect to = ResizedFor(s.dragStart, s.edge, {cursor.x - s.grab.x, cursor.y - s.grab.y}, minimum, maximum);
  SetWindowPos(s.hwnd, nullptr, to.left, to.top, to.width(), to.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void EndDrag(Shared& s) {
  s.drag = Drag::kNone;
  if (GetCapture() == s.hwnd) ReleaseCapture();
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

void PostLeave(Shared& s) {
  s.tracking = false;
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(s.hwnd, &cursor);
  const bool buttonDown = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  Point point{cursor.x, cursor.y};
  // Another window over this one took the pointer: the controls hear a point off the window.
  if (!buttonDown && Inside(s, point)) point = {-1, -1};
  s.Post(msg::kMouseMove, buttonDown ? MK_LBUTTON : 0, PackPoint(point));
}

void OnMouseMove(Shared& s, WPARAM wParam, LPARAM lParam) {
  if (s.drag != Drag::kNone) {
    FollowDrag(s);
    return;
  }
  if (!s.tracking) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, s.hwnd, 0};
    s.tracking = TrackMouseEvent(&track) != FALSE;
  }
  s.Post(msg::kMouseMove, wParam & MK_LBUTTON, lParam);
}

// A press: true when it was a popup's press outside itself, which closes the popup.
bool PressedOutsidePopup(Shared& s, LPARAM lParam) {
  if (!s.popup || Inside(s, PointOf(lParam))) return false;
  s.Post(msg::kActivate, 0, 0);
  return true;
}

void OnButton(Shared& s, UINT message, LPARAM lParam) {
  const Point point = PointOf(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (PressedOutsidePopup(s, lParam)) return;
      s.lastPress = point;
      // Moves and the release reach the pressed control wherever the pointer goes meanwhile.
      if (GetCapture() != s.hwnd) SetCapture(s.hwnd);
      s.Post(message == WM_LBUTTONDOWN ? msg::kLButtonDown : msg::kLButtonDblClk, MK_LBUTTON, lParam);
      return;
    case WM_LBUTTONUP:
      if (s.drag != Drag::kNone) {
        // The drag takes the release.
        EndDrag(s);
        return;
      }
      if (!s.popup && GetCapture() == s.hwnd) ReleaseCapture();
      s.Post(msg::kLButtonUp, 0, lParam);
      // Released outside, the pointer has left without a leave report (the capture held it):
      // the next entry asks for one again.
      if (!Inside(s, point)) s.tracking = false;
      return;
    case WM_RBUTTONDOWN:
      if (!PressedOutsidePopup(s, lParam)) s.Post(msg::kRButtonDown, 0, lParam);
      return;
    case WM_RBUTTONUP:
      s.Post(msg::kRButtonUp, 0, lParam);
      return;
    default:
      return;
  }
}

void OnWheel(Shared& s, WPARAM wParam, LPARAM lParam) {
  // The wheel's point is a screen point; the framework's are window pixels.
  POINT at{static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
  ScreenToClient(s.hwnd, &at);
  const auto delta = static_cast<std::uintptr_t>(HIWORD(wParam)) << 16;
  s.Post(msg::kMouseWheel, delta, PackPoint({at.x, at.y}));
}

// A UTF-16 unit of typed text: its ANSI characters, one message each. Control characters
// are keys, which the key messages carry.
void OnCharacter(Shared& s, char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    s.highSurrogate = unit;
    return;
  }
  std::u16string text;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (s.highSurrogate == 0) return;
    text = {s.highSurrogate, unit};
  } else if (unit >= 0x20 && unit != 0x7F) {
    text = {unit};
  }
  s.highSurrogate = 0;
  for (std::uintptr_t character : AnsiCharacters(platform::ansi::FromUtf16(text))) s.Post(msg::kChar, character, 0);
}

// The input method composes where the user last pressed: in the field that has the caret.
void PlaceComposition(Shared& s) {
  HIMC context = ImmGetContext(s.hwnd);
  if (context == nullptr) return;
  COMPOSITIONFORM composition{};
  composition.dwStyle = CFS_POINT;
  composition.ptCurrentPos = {s.lastPress.x, s.lastPress.y};
  ImmSetCompositionWindow(context, &composition);
  CANDIDATEFORM candidates{};
  candidates.dwIndex = 0;
  candidates.dwStyle = CFS_CANDIDATEPOS;
  candidates.ptCurrentPos = {s.lastPress.x, s.lastPress.y + kCompositionLineHeight};
  ImmSetCandidateWindow(context, &candidates);
  ImmReleaseContext(s.hwnd, context);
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
      ShowWindow(s.hwnd, activate && !s.noActivate ? SW_SHOW : SW_SHOWNOACTIVATE);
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
