#include "accel/live_meter.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/clock.h"
#include "platform/resolve.h"
#include "platform/sync.h"

namespace accel {
namespace {

// As much data as the node prober sends, so the figures compare with the node list's.
constexpr std::size_t kEchoDataSize = 64;

}  // namespace

void LiveSamples::Add(std::optional<std::uint32_t> roundTripMs) {
  samples_.push_back(roundTripMs);
  if (samples_.size() > kWindow) samples_.pop_front();
}

std::string LiveSamples::Text() const {
  if (samples_.empty()) return {};
  const std::optional<std::uint32_t> latest = samples_.back();
  std::string latency = "超时";
  if (latest) latency = *latest == 0 ? "<1ms" : std::to_string(*latest) + "ms";
  const auto lost = static_cast<std::size_t>(std::count(samples_.begin(), samples_.end(), std::nullopt));
  const std::size_t lossPercent = (lost * 100 + samples_.size() / 2) / samples_.size();
  return "延迟 " + latency + "  丢包 " + std::to_string(lossPercent) + "%";
}

// One measuring. `ended` is set by Stop under `showing`, which the worker holds while it
// puts a figure on the panel: after Stop has set it, nothing of this session shows.
struct LiveMeter::Session {
  explicit Session(RunPanel& p) : panel(p) {}
  RunPanel& panel;
  std::mutex showing;
  bool ended = false;
  platform::sync::AutoResetEvent wake;
};

LiveMeter::LiveMeter(Echo echo) : echo_(std::move(echo)) {}

// At the process's end the panel may have gone first: the worker is ended, the panel left alone.
LiveMeter::~LiveMeter() {
  std::lock_guard<std::mutex> lock(mutex_);
  End(std::move(session_), false);
}

void LiveMeter::SetEcho(Echo echo) {
  std::lock_guard<std::mutex> lock(mutex_);
  echo_ = std::move(echo);
}

void LiveMeter::Start(RunPanel& panel, std::string nodeAddress) {
  auto session = std::make_shared<Session>(panel);
  std::shared_ptr<Session> earlier;
  Echo echo;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    earlier = std::exchange(session_, session);
    echo = echo_;
  }
  End(std::move(earlier), true);
  try {
    std::thread(Measure, std::move(session), std::move(echo), std::move(nodeAddress)).detach();
  } catch (const std::system_error&) {
    // No thread to measure with: the label stays hidden.
  }
}

void LiveMeter::Stop() {
  std::shared_ptr<Session> session;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    session = std::move(session_);
  }
  End(std::move(session), true);
}

void LiveMeter::End(std::shared_ptr<Session> session, bool clearLabel) {
  if (!session) return;
  {
    std::lock_guard<std::mutex> lock(session->showing);
    session->ended = true;
  }
  session->wake.Set();
  if (!clearLabel) return;
  session->panel.SetText(PanelLabel::Live, "");
  session->panel.SetVisible(PanelLabel::Live, false);
}

void LiveMeter::Measure(std::shared_ptr<Session> session, Echo echo, std::string nodeAddress) {
  const std::string data(kEchoDataSize, '\xAA');
  LiveSamples samples;
  std::optional<std::uint32_t> address;
  bool shown = false;
  for (;;) {
    const std::uint32_t began = platform::clock::TickCount();
    // A name that does not resolve yet is asked again at the next echo.
    if (!address) address = platform::resolve::FirstIpv4(nodeAddress);
    platform::icmp::EchoReply reply;
    if (address) reply = echo(*address, data, kLiveEchoTimeoutMs);
    // The host lets this process send no echo: there is nothing to measure.
    if (reply.status == platform::icmp::kAccessDenied) return;
    samples.Add(reply.status == platform::icmp::kSuccess ? std::optional(reply.roundTripMs) : std::nullopt);
    {
      std::lock_guard<std::mutex> lock(session->showing);
      if (session->ended) return;
      session->panel.SetText(PanelLabel::Live, samples.Text());
      if (!shown) session->panel.SetVisible(PanelLabel::Live, true);
      shown = true;
    }
    const std::uint32_t spent = platform::clock::TickCount() - began;
    session->wake.Wait(spent >= kLivePeriodMs ? 0 : kLivePeriodMs - spent);
    std::lock_guard<std::mutex> lock(session->showing);
    if (session->ended) return;
  }
}

LiveMeter& ProcessLiveMeter() {
  static LiveMeter meter;
  return meter;
}

}  // namespace accel
