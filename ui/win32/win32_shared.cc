#include "win32/win32_shared.h"

namespace ui::win32_backend {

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

Size ClientSize(const Shared& s) {
  std::lock_guard<std::mutex> lock(s.mutex);
  return {s.bounds.width(), s.bounds.height()};
}

bool Inside(const Shared& s, Point point) {
  const Size size = ClientSize(s);
  return Rect{0, 0, size.cx, size.cy}.Contains(point);
}

}  // namespace ui::win32_backend
