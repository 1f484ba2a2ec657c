// One message queue per UI thread: tasks (posted messages, marshalled window operations),
// timers on the scaled clock (platform/clock.h), quitting, the modal loop, and the idle work
// of the windows created on the thread (layouts, repaints, notifications).
//
// A window belongs to the loop of the thread that created it; every message for it runs on
// that thread. The loop waits through the backend's waiter (ui/backend.h), so a desktop
// backend can serve its own events while the loop sleeps; nothing busy-waits.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ui {

class Control;
class LoopWaiter;

// What the loop calls on its thread for a window: idle work and timers.
class LoopClient {
 public:
  virtual ~LoopClient() = default;
  // Lays out, delivers notifications and repaints what is pending; true when it did anything.
  virtual bool DoIdleWork() = 0;
  // A timer of the client elapsed; `control` is the one it was set for, or null.
  virtual void OnTimerElapsed(Control* control, std::uintptr_t id) = 0;
};

class MessageLoop {
 public:
  // Timers run at least this often apart, as the system's do.
  static constexpr std::uint32_t kMinimumTimerMs = 10;

  // The calling thread's loop, created at its first use. It lives while the thread runs or
  // anything (a window) holds it. Any thread.
  static std::shared_ptr<MessageLoop> ForCurrentThread();

  ~MessageLoop();
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // True on the thread the loop belongs to.
  bool IsLoopThread() const;

  // Queues `task` to run on the loop's thread, after the tasks queued before it. Any thread.
  // A task queued to a loop whose thread has ended never runs (it is destroyed with the loop).
  void PostTask(std::function<void()> task);

  // Asks the innermost running loop to end with `code`. The quit stays pending until a Run
  // takes it: a modal RunUntil ends and leaves it for the Run around it, and with no loop
  // running the next Run ends at once. Any thread.
  void Quit(int code);

  // Runs tasks, timers and idle work until a quit; answers its code. The loop's thread only
  // (-1 elsewhere). Loops nest.
  int Run();

  // Runs like Run until `done` answers true (checked after every step) or a quit is pending;
  // answers whether `done` ended it. The loop's thread only (false elsewhere).
  bool RunUntil(const std::function<bool()>& done);

  // Runs every task queued, every timer due when it starts, and the idle work, until nothing
  // is left; then returns. The loop's thread only (does nothing elsewhere).
  void RunUntilIdle();

  // Makes a sleeping loop look at its work again (idle work became due). Any thread.
  void Wake();

  // Clients get idle work and timers on the loop's thread; a client must be removed before it
  // is destroyed, on the loop's thread. Removing also kills its timers.
  void AddClient(LoopClient* client);
  void RemoveClient(LoopClient* client);

  // Starts or restarts the timer of `client` keyed by (`control`, `id`), elapsing every
  // `milliseconds` of scaled time (at least kMinimumTimerMs). Any thread.
  void SetTimer(LoopClient* client, Control* control, std::uintptr_t id, std::uint32_t milliseconds);
  // Stops it; false when no such timer runs. Any thread.
  bool KillTimer(LoopClient* client, Control* control, std::uintptr_t id);
  // Stops every timer of `client` set for `control`. Any thread.
  void KillControlTimers(LoopClient* client, const Control* control);
  // The controls `client` has timers for. Any thread.
  std::vector<Control*> TimerControls(LoopClient* client) const;

 private:
  struct Timer {
    LoopClient* client;
    Control* control;
    std::uintptr_t id;
    std::uint32_t interval;
    std::uint32_t due;
    std::uint64_t serial;
  };

  MessageLoop();
  bool RunOneTask();
  // Fires the timers due at `now`; true when any fired.
  bool FireDueTimers(std::uint32_t now);
  bool RunIdleWork();
  // Milliseconds until the next timer is due (kInfinite with none).
  std::uint32_t NextTimerWait();
  // One step of Run: a task, the due timers, idle work, or a wait when none had anything.
  void Step();
  bool TakesQuit(int& code);

  const std::thread::id thread_;
  std::unique_ptr<LoopWaiter> waiter_;
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::vector<Timer> timers_;
  std::uint64_t nextSerial_ = 1;
  std::vector<LoopClient*> clients_;
  bool quitPending_ = false;
  int quitCode_ = 0;
};

}  // namespace ui
