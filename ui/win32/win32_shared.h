// The state a layered window shares between the threads that call it and its own thread,
// and running work on that thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/render.h"
#include "win32/win32_api.h"
#include "win32/win32_frame.h"

namespace ui::win32_backend {

// The window's queued operations are due (posted by other threads).
inline constexpr UINT kRunQueued = WM_APP + 0x4B;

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
void OnWindowThread(const std::shared_ptr<Shared>& shared, std::function<void(Shared&)> work);
// Runs the operations queued for the window (on kRunQueued).
void RunQueued(Shared& s);

// The window's size as last asked for or reported, and whether `point` (window pixels) lies
// in it.
Size ClientSize(const Shared& s);
bool Inside(const Shared& s, Point point);

}  // namespace ui::win32_backend
