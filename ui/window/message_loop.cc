/*
 * Runs one thread's work: posted tasks, due timers and idle work of the clients, sleeping on a
 * waiter when there is none. Tasks, timers, clients and the quit request share one mutex, so they
 * can be changed from other threads; PostTask, SetTimer and Quit then wake the waiter. The mutex
 * is released before a task or client is called, because those calls may post, set or kill timers,
 * or run a nested loop. Run, RunUntil and RunUntilIdle refuse to work off the loop's own thread.
 */
#include "ui/message_loop.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "ui/backend.h"

namespace ui {

namespace {

// Also the largest value of its type, so NextTimerWait can start from it and take minimums.
constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;

// Tick counts wrap; comparisons go through the signed difference.
bool IsDue(std::uint32_t due, std::uint32_t now) { return static_cast<std::int32_t>(due - now) <= 0; }

}  // namespace

// The first call on a thread creates its loop, and the constructor records that thread as the
// owner. A holder of the returned pointer keeps the loop alive past the thread's end.
std::shared_ptr<MessageLoop> MessageLoop::ForCurrentThread() {
  thread_local std::shared_ptr<MessageLoop> loop;
  if (!loop) loop = std::shared_ptr<MessageLoop>(new MessageLoop());
  return loop;
}

MessageLoop::MessageLoop() : thread_(std::this_thread::get_id()), waiter_(CurrentBackend().CreateWaiter()) {}

MessageLoop::~MessageLoop() = default;

bool MessageLoop::IsLoopThread() const { return std::this_thread::get_id() == thread_; }

void MessageLoop::PostTask(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  waiter_->Wake();
}

void MessageLoop::Quit(int code) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second Quit before the first is taken replaces its code. Tasks still queued stay queued,
    // since Run looks for the quit before each step.
    quitPending_ = true;
    quitCode_ = code;
  }
  waiter_->Wake();
}

void MessageLoop::Wake() { waiter_->Wake(); }

bool MessageLoop::TakesQuit(int& code) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!quitPending_) return false;
  // Taking the request clears it, so a later Run starts afresh; `code` is left alone when there is
  // none.
  quitPending_ = false;
  code = quitCode_;
  return true;
}

int MessageLoop::Run() {
  if (!IsLoopThread()) return -1;
  int code = 0;
  while (!TakesQuit(code)) Step();
  return code;
}

bool MessageLoop::RunUntil(const std::function<bool()>& done) {
  if (!IsLoopThread()) return false;
  for (;;) {
    if (done()) return true;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The request is only looked at, not taken, so an enclosing Run still finds it and ends too.
      if (quitPending_) return false;
    }
    Step();
  }
}

// Does one kind of work per call, tasks before timers before idle work, so that the callers check
// for a quit or their condition in between. It blocks only when all three had nothing to do.
void MessageLoop::Step() {
  if (RunOneTask()) return;
  if (FireDueTimers(platform::clock::TickCount())) return;
  if (RunIdleWork()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!tasks_.empty() || quitPending_) return;
  }
  // A task posted after the check above has woken the waiter already, so the wait ends at once.
  waiter_->Wait(NextTimerWait());
}

// Ends after a full pass that did nothing. It ignores a pending quit, and work that keeps posting
// itself keeps it running.
void MessageLoop::RunUntilIdle() {
  if (!IsLoopThread()) return;
  const std::uint32_t start = platform::clock::TickCount();
  for (;;) {
    bool worked = false;
    while (RunOneTask()) worked = true;
    // Timers re-armed while this runs are due after `start`, so each fires once at most.
    if (FireDueTimers(start)) worked = true;
    if (RunIdleWork()) worked = true;
    if (!worked) return;
  }
}

bool MessageLoop::RunOneTask() {
  std::function<void()> task;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (tasks_.empty()) return false;
    // Taken off the queue before it runs, so a nested loop inside the task goes on with the next
    // one.
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  task();
  return true;
}

bool MessageLoop::FireDueTimers(std::uint32_t now) {
  std::vector<Timer> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counting from the current tick drops missed periods: a 20 ms timer due at 100 but handled at
    // 175 fires once and is next due at 195.
    const std::uint32_t rearmFrom = platform::clock::TickCount();
    for (Timer& timer : timers_) {
      if (!IsDue(timer.due, now)) continue;
      due.push_back(timer);
      timer.due = rearmFrom + timer.interval;
    }
  }
  for (const Timer& timer : due) {
    {
      // A timer killed by an earlier one in this round does not fire.
      std::lock_guard<std::mutex> lock(mutex_);
      // The serial tells a timer from one set again under the same id after a kill; the new one
      // waits for its own due time.
      const bool alive = std::any_of(timers_.begin(), timers_.end(),
                                     [&](const Timer& t) { return t.serial == timer.serial; });
      if (!alive) continue;
    }
    timer.client->OnTimerElapsed(timer.control, timer.id);
  }
  return !due.empty();
}

bool MessageLoop::RunIdleWork() {
  std::vector<LoopClient*> clients;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, since clients may come and go during the calls; one added now gets its turn in the
    // next pass.
    clients = clients_;
  }
  bool worked = false;
  for (LoopClient* client : clients) {
    {
      // Idle work of an earlier client may have removed this one.
      std::lock_guard<std::mutex> lock(mutex_);
      if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) continue;
    }
    if (client->DoIdleWork()) worked = true;
  }
  return worked;
}

std::uint32_t MessageLoop::NextTimerWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (timers_.empty()) return kWaitForever;
  const std::uint32_t now = platform::clock::TickCount();
  std::uint32_t wait = kWaitForever;
  for (const Timer& timer : timers_) {
    // The unsigned difference stays right across the wrap: due 0x10 at tick 0xFFFFFFF0 leaves 32
    // ms.
    const std::uint32_t left = IsDue(timer.due, now) ? 0 : timer.due - now;
    wait = std::min(wait, left);
  }
  return wait;
}

void MessageLoop::AddClient(LoopClient* client) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

void MessageLoop::RemoveClient(LoopClient* client) {
  std::lock_guard<std::mutex> lock(mutex_);
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
  // Timers hold a bare pointer to their client, so they must go with it.
  std::erase_if(timers_, [&](const Timer& t) { return t.client == client; });
}

void MessageLoop::SetTimer(LoopClient* client, Control* control, std::uintptr_t id, std::uint32_t milliseconds) {
  const std::uint32_t interval = std::max(milliseconds, kMinimumTimerMs);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint32_t due = platform::clock::TickCount() + interval;
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) {
      return t.client == client && t.control == control && t.id == id;
    });
    if (it != timers_.end()) {
      // An existing timer keeps its serial and restarts its period from now.
      it->interval = interval;
      it->due = due;
    } else {
      timers_.push_back({client, control, id, interval, due, nextSerial_++});
    }
  }
  // The loop may be asleep until a later timer, or for good; waking it makes it work out the wait
  // again.
  waiter_->Wake();
}

bool MessageLoop::KillTimer(LoopClient* client, Control* control, std::uintptr_t id) {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::erase_if(timers_, [&](const Timer& t) {
           return t.client == client && t.control == control && t.id == id;
         }) > 0;
}

void MessageLoop::KillControlTimers(LoopClient* client, const Control* control) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(timers_, [&](const Timer& t) { return t.client == client && t.control == control; });
}

// A control with several timers is listed once for each of them.
std::vector<Control*> MessageLoop::TimerControls(LoopClient* client) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Control*> controls;
  for (const Timer& timer : timers_) {
    if (timer.client == client && timer.control != nullptr) controls.push_back(timer.control);
  }
  return controls;
}

}  // namespace ui
