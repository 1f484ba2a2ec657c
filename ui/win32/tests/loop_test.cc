// The loop's waiter: woken from any thread, and dispatching the thread's window messages
// while it sleeps, so that what the host reports reaches the framework's queue.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "win32/win32_api.h"
#include "win32/win32_loop.h"

namespace {

using ui::win32_backend::CreateMessageWaiter;

constexpr std::uint32_t kForever = 0xFFFFFFFF;
constexpr UINT kPing = WM_APP + 7;

struct Heard {
  std::atomic<bool> pinged{false};
  ui::LoopWaiter* waiter = nullptr;
};

LRESULT CALLBACK PingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPing) {
    auto* heard = reinterpret_cast<Heard*>(lParam);
    heard->pinged = true;
    // As the framework's queue does when the host posts to it.
    heard->waiter->Wake();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

DWORD WINAPI RunWait(void* wait) {
  (*static_cast<std::function<void()>*>(wait))();
  return 0;
}

// Runs `wait` on a thread of its own; true when it ended within a generous bound.
bool EndsSoon(std::function<void()> wait) {
  HANDLE thread = CreateThread(nullptr, 0, RunWait, &wait, 0, nullptr);
  if (thread == nullptr) return false;
  const bool ended = WaitForSingleObject(thread, 20000) == WAIT_OBJECT_0;
  if (!ended) TerminateThread(thread, 1);  // the test fails; the process goes on to report it
  CloseHandle(thread);
  return ended;
}

TEST(MessageWaiterTest, AWakeFromAnotherThreadOrBeforehandEndsTheWait) {
  EXPECT_TRUE(EndsSoon([] {
    auto waiter = CreateMessageWaiter();
    std::thread waker([&] {
      Sleep(50);
      waiter->Wake();
    });
    waiter->Wait(kForever);
    waker.join();
  })) << "a wake from another thread left the wait sleeping";
  EXPECT_TRUE(EndsSoon([] {
    auto waiter = CreateMessageWaiter();
    waiter->Wake();
    waiter->Wait(kForever);
  })) << "a wake that came before the wait was lost";
  EXPECT_TRUE(EndsSoon([] { CreateMessageWaiter()->Wait(30); })) << "a wait with a limit never ended";
}

TEST(MessageWaiterTest, DispatchesTheThreadsWindowMessagesWhileItWaits) {
  EXPECT_TRUE(EndsSoon([] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KestroPingTest";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, L"KestroPingTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    auto waiter = CreateMessageWaiter();
    Heard heard;
    heard.waiter = waiter.get();
    std::thread poster([&] { PostMessageW(window, kPing, 0, reinterpret_cast<LPARAM>(&heard)); });
    waiter->Wait(kForever);
    poster.join();
    EXPECT_TRUE(heard.pinged);
    DestroyWindow(window);
  })) << "the posted message was never dispatched";
}

}  // namespace
