#include "win32/win32_loop.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/sync.h"
#include "win32/win32_api.h"

namespace ui::win32_backend {

namespace {

void DispatchPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The framework ends its loops itself; a quit message of the system's has no loop to end.
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

class MessageWaiter : public LoopWaiter {
 public:
  MessageWaiter() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~MessageWaiter() override {
    if (event_ != nullptr) CloseHandle(event_);
  }
  MessageWaiter(const MessageWaiter&) = delete;
  MessageWaiter& operator=(const MessageWaiter&) = delete;

  void Wait(std::uint32_t milliseconds) override {
    DWORD limit = INFINITE;
    if (milliseconds != platform::sync::kInfinite) {
      const double real = std::ceil(milliseconds * platform::clock::TimeScale());
      limit = static_cast<DWORD>(std::clamp(real, 0.0, 4.0e9));
    }
    const ULONGLONG start = GetTickCount64();
    for (;;) {
      DispatchPending();
      DWORD left = INFINITE;
      if (limit != INFINITE) {
        const ULONGLONG spent = GetTickCount64() - start;
        if (spent >= limit) return;
        left = static_cast<DWORD>(limit - spent);
      }
      // Input already seen but not taken counts as well, so nothing waits behind it.
      const DWORD woke = MsgWaitForMultipleObjectsEx(1, &event_, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woke != WAIT_OBJECT_0 + 1) {
        DispatchPending();
        return;
      }
    }
  }
  void Wake() override { SetEvent(event_); }

 private:
  HANDLE event_;
};

}  // namespace

std::unique_ptr<LoopWaiter> CreateMessageWaiter() { return std::make_unique<MessageWaiter>(); }

}  // namespace ui::win32_backend
