// One start call's dial attempt. Everything that ends an attempt — its timer, the stop
// thread, its own dial routine — holds the attempt it belongs to, so a late timer or stop
// of a superseded attempt never ends a newer one, and the stop event is set exactly once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/sync.h"

namespace engine {

class Attempt {
 public:
  Attempt(std::uint64_t generation, int requestedMode, int tunnelKind)
      : generation_(generation), requestedMode_(requestedMode), tunnelKind_(tunnelKind) {}
  Attempt(const Attempt&) = delete;
  Attempt& operator=(const Attempt&) = delete;

  std::uint64_t generation() const { return generation_; }
  int requestedMode() const { return requestedMode_; }
  int tunnelKind() const { return tunnelKind_; }

  // Sets the stop event and releases it: the first call ends the attempt's connected phase,
  // later calls do nothing.
  void Stop();
  bool Stopped() const { return stopped_.load(); }
  // Blocks until Stop.
  void WaitForStop() { stopEvent_.Wait(); }
  // For the attempt timer: true when Stop came within `milliseconds`.
  bool StoppedWithin(std::uint32_t milliseconds) {
    return timerEvent_.Wait(milliseconds) == platform::sync::kWaitSignalled;
  }

  // Signalled by the notifier on connection, error or disconnection.
  platform::sync::AutoResetEvent& DialEvent() { return dialEvent_; }

  void MarkConnected(bool connected) { connected_.store(connected); }
  bool Connected() const { return connected_.load(); }

  // False once a newer start call has replaced this attempt.
  bool IsCurrent() const;

  // Writes a plain key of section "status", unless a newer attempt has replaced this one:
  // its writes would end the newer attempt in the client's eyes. Decided under the settings
  // file's lock, so no write of this attempt lands after one of a newer attempt's.
  void WriteStatus(const char* key, std::string_view value) const;

  // An attempt has ended: "endflag" = "1", except in the automatic mode before its last
  // tunnel kind, where the caller decides on the fall-back from the attempt timer.
  void ApplyEndRule() const;

 private:
  const std::uint64_t generation_;
  const int requestedMode_;
  const int tunnelKind_;
  platform::sync::AutoResetEvent stopEvent_;
  platform::sync::AutoResetEvent timerEvent_;
  platform::sync::AutoResetEvent dialEvent_;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> connected_{false};
};

using AttemptPtr = std::shared_ptr<Attempt>;

}  // namespace engine
