// What the prober's callback collects for the probe driver: the probe's results in the
// order they arrived, how many items have finished, and the length of the latest run of
// consecutive time-outs.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/ping_thread.h"

namespace catalogue {

// The round trip a timed-out echo counts as.
inline constexpr int kTimedOutLatencyMs = 1000;

class CMyCallBack : public CPingCallBack {
 public:
  // Items of other probes than the current one are ignored. A timed-out item extends the
  // time-out run (or starts one) and is recorded as kTimedOutLatencyMs; an item that failed
  // otherwise finishes without a result and leaves the run as it is; any other result ends
  // the run. The caller holds the prober's callback lock.
  void OnPingItems(std::vector<PingItem>& items) override;

  // Starts a new probe: empties the results and zeroes both counters. Returns the tag its
  // items must carry. The caller holds the prober's callback lock.
  std::uint32_t BeginProbe();

  // Items of the current probe that have finished. Any thread, without the lock.
  int Replies() const { return replies_.load(); }
  // The latest run of consecutive time-outs. Any thread, without the lock.
  int TimeoutRun() const { return timeoutRun_.load(); }

  // The first `limit` results of `pingip`, in arrival order. The caller holds the lock.
  std::vector<int> ResultsFor(std::string_view pingip, std::size_t limit) const;

 private:
  std::uint32_t probe_ = 0;
  std::vector<std::pair<std::string, std::string>> results_;
  std::atomic<int> replies_{0};
  std::atomic<int> timeoutRun_{0};
  bool lastTimedOut_ = false;
};

}  // namespace catalogue
