#include "catalogue/ping_thread.h"

#include <algorithm>
#include <system_error>

#include "platform/icmp.h"
#include "platform/resolve.h"

namespace catalogue {

CPingThread::~CPingThread() {
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    runningFlag_ = false;
  }
  queueChanged_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool CPingThread::Init(CPingCallBack* callback, int timeoutUnits, int workerCount) {
  std::lock_guard<std::mutex> lock(initLock_);
  if (initialised_) return true;
  if (callback == nullptr || !platform::icmp::Available()) return false;
  callback_ = callback;
  const std::size_t wanted = workerCount <= 0 ? 1 : std::min<std::size_t>(static_cast<std::size_t>(workerCount), kMaxWorkers);
  // A worker counts as running from its start, not from when its thread is first scheduled:
  // a probe queued right after Init must see the workers that will answer it.
  for (std::size_t i = 0; i < wanted; ++i) {
    ++running_;
    try {
      workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      --running_;
      break;
    }
  }
  if (workers_.empty()) return false;
  if (timeoutUnits > 0) timeoutUnits_ = timeoutUnits;
  initialised_ = true;
  return true;
}

bool CPingThread::AddItems(const std::vector<PingItem>& items) {
  if (!initialised_) return false;
  for (const PingItem& item : items) {
    {
      std::lock_guard<std::mutex> lock(queueLock_);
      queue_.push_back(item);
    }
    queueChanged_.notify_one();
  }
  return true;
}

std::size_t CPingThread::QueuedItems() const {
  std::lock_guard<std::mutex> lock(queueLock_);
  return queue_.size();
}

// Waits for an item rather than polling the queue, so idle workers cost nothing and a
// cleared running flag is noticed at once.
bool CPingThread::TakeItem(PingItem& item) {
  std::unique_lock<std::mutex> lock(queueLock_);
  queueChanged_.wait(lock, [this] { return !runningFlag_ || !queue_.empty(); });
  if (!runningFlag_) return false;
  item = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void CPingThread::Finish(PingItem& item) {
  static const std::string data(kEchoDataSize, '\xAA');
  const auto address = platform::resolve::FirstIpv4(item.pingip);
  if (!address) {
    item.result = kPingUnresolved;
    return;
  }
  const platform::icmp::EchoReply reply = platform::icmp::Echo(*address, data, EchoTimeoutMs());
  if (reply.status == platform::icmp::kSuccess) {
    item.result = static_cast<int>(std::min<std::uint32_t>(reply.roundTripMs, 0x7FFFFFFF));
  } else {
    item.result = reply.status == platform::icmp::kTimedOut ? kPingTimedOut : kPingFailed;
  }
}

void CPingThread::Work() {
  PingItem item;
  while (TakeItem(item)) {
    Finish(item);
    std::vector<PingItem> finished{std::move(item)};
    std::lock_guard<std::mutex> lock(callbackLock_);
    callback_->OnPingItems(finished);
  }
  --running_;
}

}  // namespace catalogue
