// The ICMP prober: worker threads that take echo requests from one queue, send each as one
// echo of 64 bytes of 0xAA and hand the finished item to a callback, one item at a time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace catalogue {

// An item's result besides a round trip in milliseconds.
inline constexpr int kPingTimedOut = -1;
inline constexpr int kPingUnresolved = -2;
// The echo could not be sent or its reply not received for another reason than a time-out.
inline constexpr int kPingFailed = -3;

struct PingItem {
  std::string pingip;  // host name or dotted address
  int result = 0;
  // The probe the item belongs to, so that a probe counts only its own replies.
  std::uint32_t probe = 0;
};

class CPingCallBack {
 public:
  virtual ~CPingCallBack() = default;
  // Called by a worker, under the prober's callback lock, with the one item it finished.
  virtual void OnPingItems(std::vector<PingItem>& items) = 0;
};

class CPingThread {
 public:
  static constexpr std::size_t kMaxWorkers = 250;
  static constexpr std::uint32_t kEchoTimeoutPerUnitMs = 300;
  static constexpr std::size_t kEchoDataSize = 64;

  // No worker starts before Init.
  CPingThread() = default;
  // Stops the workers and waits for them; each notices within one echo's time-out.
  virtual ~CPingThread();
  CPingThread(const CPingThread&) = delete;
  CPingThread& operator=(const CPingThread&) = delete;

  // The callback must outlive the prober: workers deliver to it until they are joined.
  // Already initialised: true. No callback, the host allowing no ICMP echo, or no worker
  // started: false. Starts `workerCount` workers (1 when 0, at most kMaxWorkers) and sets
  // the time-out unit count when `timeoutUnits` is above 0. Any thread.
  bool Init(CPingCallBack* callback, int timeoutUnits, int workerCount);

  // Not initialised: false. Otherwise queues a copy of each item, in order. Any thread.
  bool AddItems(const std::vector<PingItem>& items);

  // Items waiting for a worker. Any thread.
  std::size_t QueuedItems() const;

  // Workers that were started and have not ended.
  int RunningWorkers() const { return running_.load(); }
  // The longest one echo may wait for its reply.
  std::uint32_t EchoTimeoutMs() const { return kEchoTimeoutPerUnitMs * static_cast<std::uint32_t>(timeoutUnits_.load()); }

  // Held by a worker while it calls the callback; whoever reads what the callback collected
  // while workers may still deliver takes it too.
  std::mutex& CallbackLock() { return callbackLock_; }

 private:
  void Work();
  bool TakeItem(PingItem& item);
  void Finish(PingItem& item);

  std::vector<std::thread> workers_;
  std::atomic<bool> initialised_{false};
  std::mutex initLock_;
  mutable std::mutex queueLock_;
  std::condition_variable queueChanged_;
  std::deque<PingItem> queue_;
  std::mutex callbackLock_;
  CPingCallBack* callback_ = nullptr;
  std::atomic<bool> runningFlag_{true};
  std::atomic<int> timeoutUnits_{1};
  std::atomic<int> running_{0};
};

}  // namespace catalogue
