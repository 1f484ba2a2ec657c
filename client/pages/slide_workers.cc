/*
 * Runs work on detached threads counted in running_ under mutex_, so the destructor can wait for
 * them; once stopped_ is set, Start refuses new work.
 */
#include "pages/slide_workers.h"

#include <thread>
#include <utility>

namespace pages {

SlideWorkers::~SlideWorkers() { StopAndWait(); }

bool SlideWorkers::Start(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return false;
    ++running_;
  }
  std::thread([this, work = std::move(work)] {
    work();
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    // Notified with the mutex still held, so StopAndWait cannot return and let ended_ be destroyed
    // during the call.
    ended_.notify_all();
  }).detach();
  return true;
}

bool SlideWorkers::Stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

bool SlideWorkers::Idle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_ == 0;
}

void SlideWorkers::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = true;
}

void SlideWorkers::StopAndWait() {
  std::unique_lock<std::mutex> lock(mutex_);
  stopped_ = true;
  ended_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace pages
