/*
 * Numbered runs are ordered by high-water marks under one mutex, so a stop or an end recorded for
 * run n also covers every run below n.
 */
#include "accel/acceleration_runs.h"

#include <algorithm>

namespace pages {

RunNumber AccelerationRuns::Begin() {
  std::lock_guard lock(mutex_);
  // Done before the increment: with run 2 the latest, beginning run 3 marks runs up to 2 as
  // stopped, but not 3.
  stoppedThrough_ = std::max(stoppedThrough_, latest_);
  return ++latest_;
}

void AccelerationRuns::RequestStop(RunNumber run) {
  std::lock_guard lock(mutex_);
  // Capped at latest_, as a larger number would leave runs not yet begun already stopped.
  stoppedThrough_ = std::max(stoppedThrough_, std::min(run, latest_));
}

RunNumber AccelerationRuns::RequestStop() {
  std::lock_guard lock(mutex_);
  stoppedThrough_ = latest_;
  return latest_;
}

bool AccelerationRuns::StopRequested(RunNumber run) const {
  std::lock_guard lock(mutex_);
  return run <= stoppedThrough_;
}

RunNumber AccelerationRuns::Latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

bool AccelerationRuns::AwaitTurn(RunNumber run) {
  std::unique_lock lock(mutex_);
  // Run 3 has its turn once endedThrough_ reaches 2.
  const bool earlierGoing = endedThrough_ + 1 < run;
  ended_.wait(lock, [&] { return endedThrough_ + 1 >= run; });
  return earlierGoing;
}

void AccelerationRuns::End(RunNumber run) {
  {
    std::lock_guard lock(mutex_);
    endedThrough_ = std::max(endedThrough_, run);
  }
  // Wakes all, since waiters for a turn and for an end share this condition with different
  // predicates.
  ended_.notify_all();
}

bool AccelerationRuns::AwaitEnd(RunNumber run, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // False means the limit passed first; the run may still be going.
  return ended_.wait_for(lock, limit, [&] { return endedThrough_ >= run; });
}

}  // namespace pages
