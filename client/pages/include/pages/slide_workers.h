// The threads that slide the drawer. They run detached, as every worker of the client does,
// but the main panel must not go while one still moves its drawer: StopAndWait asks them to
// end at their next step and waits until they have.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace pages {

class SlideWorkers {
 public:
  SlideWorkers() = default;
  ~SlideWorkers();
  SlideWorkers(const SlideWorkers&) = delete;
  SlideWorkers& operator=(const SlideWorkers&) = delete;

  // Runs `work` on a thread of its own; false (nothing runs) once stopped. Any thread.
  bool Start(std::function<void()> work);
  // True once StopAndWait was called: a worker ends at its next step. Any thread.
  bool Stopped() const;
  // True when no worker runs. Any thread.
  bool Idle() const;
  // Stops new workers and asks the running ones to end, without waiting. Any thread.
  void Stop();
  // Stops new workers, waits for the running ones to end. Not from a worker.
  void StopAndWait();

 private:
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  int running_ = 0;
  bool stopped_ = false;
};

}  // namespace pages
