// The acceleration runs of a process, one at a time. Each start numbers a new run and asks
// every earlier one to end; a run does its work only once every earlier run has ended (its
// turn). A stop asks one run, and every run before it, to end, and nothing takes that back:
// a later start neither clears an earlier run's stop nor is stopped by a stop meant for an
// earlier run (a countdown that ends after the user started again).
//
// Any thread: the pages and the stop workers ask, the runs' threads wait and end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace pages {

// Runs are numbered 1, 2, ... in the order they were begun; 0 stands for none.
using RunNumber = std::uint64_t;

class AccelerationRuns {
 public:
  // A new run, numbered after every earlier one, each of which is asked to end.
  RunNumber Begin();
  // Asks `run` and every earlier run to end.
  void RequestStop(RunNumber run);
  // Asks the latest run, and so every run, to end; answers its number (0 when none began).
  RunNumber RequestStop();
  // Whether `run` was asked to end.
  bool StopRequested(RunNumber run) const;
  // The latest run begun, 0 when none.
  RunNumber Latest() const;

  // Waits until every run before `run` has ended; answers whether one of them was still going.
  bool AwaitTurn(RunNumber run);
  // `run`, whose turn has come, has ended.
  void End(RunNumber run);
  // Waits until every run up to `run` has ended, at most `limit`; whether they all did.
  bool AwaitEnd(RunNumber run, std::chrono::milliseconds limit);

 private:
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  RunNumber latest_ = 0;
  // Every run numbered up to this one was asked to end / has ended.
  RunNumber stoppedThrough_ = 0;
  RunNumber endedThrough_ = 0;
};

}  // namespace pages
