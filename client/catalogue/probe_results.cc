/*
 * Gathers the echo results of one probe at a time. BeginProbe issues a new tag and resets the
 * counts, OnPingItems takes in finished echoes bearing that tag, and ResultsFor reads the samples
 * back by address. No lock is taken here: callers hold the pinger's callback lock around these
 * three.
 */
#include "catalogue/probe_results.h"

#include "common/text.h"

namespace catalogue {

void CMyCallBack::OnPingItems(std::vector<PingItem>& items) {
  for (PingItem& item : items) {
    if (item.probe != probe_) continue;
    if (item.result == kPingFailed) {
      // A failed echo counts as answered so that the wait can end, but it leaves no sample and
      // does not touch the time-out run.
      ++replies_;
      continue;
    }
    if (item.result == kPingTimedOut) {
      timeoutRun_ = lastTimedOut_ ? timeoutRun_ + 1 : 1;
      lastTimedOut_ = true;
      item.result = kTimedOutLatencyMs;
    } else {
      lastTimedOut_ = false;
    }
    results_.emplace_back(item.pingip, std::to_string(item.result));
    ++replies_;
  }
}

std::uint32_t CMyCallBack::BeginProbe() {
  // Tag 0 is the tag of an item nobody tagged; no probe uses it.
  if (++probe_ == 0) ++probe_;
  results_.clear();
  replies_ = 0;
  timeoutRun_ = 0;
  lastTimedOut_ = false;
  return probe_;
}

std::vector<int> CMyCallBack::ResultsFor(std::string_view pingip, std::size_t limit) const {
  std::vector<int> found;
  for (const auto& [address, result] : results_) {
    if (found.size() == limit) break;
    if (address == pingip) found.push_back(common::ReadNumber(result));
  }
  return found;
}

}  // namespace catalogue
