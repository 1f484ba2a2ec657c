// The node's live latency and loss on the success page: while accelerated, a worker echoes
// the node every 2 s and shows the latest round trip and the share of the recent echoes that
// went unanswered on the panel's label "liveping" (e.g. "延迟 23ms  丢包 0%").
//
// The measuring starts with the success page and ends with every stop; once Stop returns,
// the worker touches the panel no more, whatever echo it still waits for (it drops that
// echo and ends by itself), so a stop never waits for the network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "accel/run_panel.h"
#include "platform/icmp.h"

namespace accel {

// Between the starts of two echoes (scaled time), and how long an echo may take (network
// time, not scaled): a reply later than that counts as lost.
inline constexpr std::uint32_t kLivePeriodMs = 2000;
inline constexpr std::uint32_t kLiveEchoTimeoutMs = 1000;

// The latest echoes and the label's text built from them.
class LiveSamples {
 public:
  // The loss is the share of lost echoes among the last kWindow.
  static constexpr std::size_t kWindow = 10;

  // One echo: its round trip in milliseconds, or none when it went unanswered.
  void Add(std::optional<std::uint32_t> roundTripMs);
  // "延迟 23ms  丢包 0%": the latest echo's round trip ("<1ms" under a millisecond,
  // "超时" when it went unanswered) and the loss in whole percent. Empty before any echo.
  std::string Text() const;

 private:
  std::deque<std::optional<std::uint32_t>> samples_;
};

class LiveMeter {
 public:
  // One echo, as platform::icmp::Echo sends it.
  using Echo = std::function<platform::icmp::EchoReply(std::uint32_t address, std::string_view data,
                                                       std::uint32_t timeoutMs)>;

  explicit LiveMeter(Echo echo = &platform::icmp::Echo);
  // Ends the measuring without touching its panel.
  ~LiveMeter();
  LiveMeter(const LiveMeter&) = delete;
  LiveMeter& operator=(const LiveMeter&) = delete;

  // Starts measuring `nodeAddress` (dotted or a host name) onto `panel`, which must stay
  // until Stop; a measuring already running is stopped first. The label shows from the first
  // echo on. Where the host lets the process send no echo, nothing is shown. Any thread.
  void Start(RunPanel& panel, std::string nodeAddress);
  // Ends the measuring, empties and hides the label. Any thread, but not while holding the
  // UI's tree lock (a worker may be showing a figure, which takes that lock).
  void Stop();

  // Replaces how echoes are sent, for the measurings started afterwards (window tests).
  void SetEcho(Echo echo);

 private:
  struct Session;
  // Marks `session` ended and, when asked, empties and hides its label; nothing when null.
  static void End(std::shared_ptr<Session> session, bool clearLabel);
  static void Measure(std::shared_ptr<Session> session, Echo echo, std::string nodeAddress);

  std::mutex mutex_;
  Echo echo_;
  std::shared_ptr<Session> session_;
};

// The meter of the client's main panel: the run starts it on success, every stop ends it.
LiveMeter& ProcessLiveMeter();

}  // namespace accel
