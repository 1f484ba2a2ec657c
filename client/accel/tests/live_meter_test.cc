// The success page's live latency and loss: the text built from the latest echoes, and the
// meter's worker against an echo stand-in and a recording panel.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "accel/live_meter.h"
#include "platform/clock.h"
#include "recording_panel.h"

namespace accel_test {
namespace {

using accel::LiveSamples;
using accel::PanelLabel;
using platform::icmp::EchoReply;
using Samples = std::vector<std::optional<std::uint32_t>>;

constexpr std::optional<std::uint32_t> kLost = std::nullopt;

TEST(LiveSamples, TheTextShowsTheLatestRoundTripAndTheLossOfTheRecentEchoes) {
  const struct {
    const char* name;
    Samples samples;
    const char* text;
  } cases[] = {
      {"no echo yet", {}, ""},
      {"one answer", {23}, "延迟 23ms  丢包 0%"},
      {"under a millisecond", {0}, "延迟 <1ms  丢包 0%"},
      {"the latest counts, not the mean", {10, 90}, "延迟 90ms  丢包 0%"},
      {"the latest lost", {23, kLost}, "延迟 超时  丢包 50%"},
      {"all lost", {kLost, kLost, kLost}, "延迟 超时  丢包 100%"},
      {"a third lost, rounded", {5, kLost, 7}, "延迟 7ms  丢包 33%"},
      {"two thirds lost, rounded", {kLost, kLost, 7}, "延迟 7ms  丢包 67%"},
      // Only the last ten echoes count: the two early losses have left the window.
      {"old losses leave the window", {kLost, kLost, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "延迟 10ms  丢包 0%"},
      {"a loss inside the window", {kLost, kLost, 1, 2, 3, 4, 5, 6, 7, 8, kLost, 10}, "延迟 10ms  丢包 10%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LiveSamples samples;
    for (const auto& sample : c.samples) samples.Add(sample);
    EXPECT_EQ(samples.Text(), c.text);
  }
}

// Echoes as a script plays them: each reply in turn (the last one repeats), the address of
// every echo recorded. While held, an echo waits until released, like one still on its way.
class ScriptedEcho {
 public:
  explicit ScriptedEcho(std::deque<EchoReply> replies) : replies_(std::move(replies)) {}

  accel::LiveMeter::Echo Function() {
    return [this](std::uint32_t address, std::string_view, std::uint32_t) { return Answer(address); };
  }
  void Hold(bool held) {
    {
      std::lock_guard lock(mutex_);
      held_ = held;
    }
    changed_.notify_all();
  }
  // Waits until at least `count` echoes have been asked for; false after 5 s.
  bool WaitForEchoes(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return addresses_.size() >= count; });
  }
  std::vector<std::uint32_t> Addresses() {
    std::lock_guard lock(mutex_);
    return addresses_;
  }

 private:
  EchoReply Answer(std::uint32_t address) {
    std::unique_lock lock(mutex_);
    addresses_.push_back(address);
    changed_.notify_all();
    changed_.wait(lock, [&] { return !held_; });
    EchoReply reply = replies_.front();
    if (replies_.size() > 1) replies_.pop_front();
    return reply;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<EchoReply> replies_;
  std::vector<std::uint32_t> addresses_;
  bool held_ = false;
};

EchoReply Answered(std::uint32_t ms) { return {platform::icmp::kSuccess, ms, {}}; }
EchoReply Lost() { return {platform::icmp::kTimedOut, 0, {}}; }

// Waits until the live label has shown `count` texts (each change counted once); false after 5 s.
bool WaitForTexts(const RecordingPanel& panel, std::size_t count) {
  const std::uint32_t start = platform::clock::UnscaledTickCount();
  while (platform::clock::UnscaledTickCount() - start < 5000) {
    std::size_t shown = 0;
    for (const std::string& event : panel.Events()) shown += event.starts_with("liveping=延迟") ? 1 : 0;
    if (shown >= count) return true;
    platform::clock::Sleep(5);
  }
  return false;
}

std::vector<std::string> LiveEvents(const RecordingPanel& panel) {
  std::vector<std::string> events;
  for (const std::string& event : panel.Events()) {
    if (event.starts_with("liveping")) events.push_back(event);
  }
  return events;
}

TEST(LiveMeter, EchoesTheNodeEveryPeriodAndShowsEachFigureUntilStopped) {
  RecordingPanel panel;
  ScriptedEcho echo({Answered(23), Answered(31), Lost()});
  accel::LiveMeter meter(echo.Function());
  meter.Start(panel, "198.18.64.1");
  ASSERT_TRUE(WaitForTexts(panel, 4));
  meter.Stop();
  const std::vector<std::string> events = LiveEvents(panel);
  ASSERT_GE(events.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 5),
            (std::vector<std::string>{"liveping=延迟 23ms  丢包 0%", "liveping shown", "liveping=延迟 31ms  丢包 0%",
                                      "liveping=延迟 超时  丢包 33%", "liveping=延迟 超时  丢包 50%"}));
  EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
            (std::vector<std::string>{"liveping=", "liveping hidden"}))
      << "the stop empties and hides the label last";
  for (std::uint32_t address : echo.Addresses()) EXPECT_EQ(address, 0xC6124001u);  // 198.18.64.1
}

// A stop while an echo is on its way returns at once; the late reply shows nowhere, and
// no further echo is sent.
TEST(LiveMeter, AStopDuringAnEchoReturnsAtOnceAndNothingShowsAfterIt) {
  RecordingPanel panel;
  ScriptedEcho echo({Answered(12)});
  echo.Hold(true);
  accel::LiveMeter meter(echo.Function());
  meter.Start(panel, "198.18.64.1");
  ASSERT_TRUE(echo.WaitForEchoes(1));
  meter.Stop();
  const std::vector<std::string> atStop = panel.Events();
  EXPECT_EQ(atStop, (std::vector<std::string>{"liveping=", "liveping hidden"}));
  echo.Hold(false);
  platform::clock::Sleep(3 * accel::kLivePeriodMs);
  EXPECT_EQ(panel.Events(), atStop);
  EXPECT_EQ(echo.Addresses().size(), 1u);
}

// At the process's end the panel may go before the meter: a meter that goes ends its worker
// and leaves the panel as it was.
TEST(LiveMeter, AMeterThatGoesEndsItsWorkerAndLeavesThePanelAlone) {
  ScriptedEcho echo({Answered(5)});
  auto panel = std::make_unique<RecordingPanel>();
  {
    accel::LiveMeter meter(echo.Function());
    meter.Start(*panel, "198.18.64.1");
    ASSERT_TRUE(WaitForTexts(*panel, 1));
    echo.Hold(true);
    ASSERT_TRUE(echo.WaitForEchoes(2));
  }
  const std::size_t asked = echo.Addresses().size();
  for (const std::string& event : panel->Events()) {
    EXPECT_NE(event, "liveping=");
    EXPECT_NE(event, "liveping hidden");
  }
  panel.reset();  // a worker still showing would now touch a panel that is gone
  echo.Hold(false);
  platform::clock::Sleep(3 * accel::kLivePeriodMs);
  EXPECT_EQ(echo.Addresses().size(), asked) << "no echo after the meter went";
}

// A new start (the next success) ends the measuring before it and measures the new node.
TEST(LiveMeter, ANewStartEndsTheEarlierMeasuring) {
  RecordingPanel first;
  RecordingPanel second;
  ScriptedEcho echo({Answered(40)});
  accel::LiveMeter meter(echo.Function());
  meter.Start(first, "198.18.64.1");
  ASSERT_TRUE(WaitForTexts(first, 1));
  meter.Start(second, "198.18.64.2");
  EXPECT_EQ(LiveEvents(first).back(), "liveping hidden");
  const std::vector<std::string> firstAtRestart = first.Events();
  ASSERT_TRUE(WaitForTexts(second, 2));
  EXPECT_EQ(first.Events(), firstAtRestart);
  EXPECT_EQ(echo.Addresses().back(), 0xC6124002u);
  EXPECT_EQ(second.Text(PanelLabel::Live), "延迟 40ms  丢包 0%");
}

// Where the host lets the process send no echo, the label stays hidden rather than showing
// a loss that is not there.
TEST(LiveMeter, WithoutEchoesOnThisHostTheLabelStaysHidden) {
  RecordingPanel panel;
  ScriptedEcho echo({EchoReply{platform::icmp::kAccessDenied, 0, {}}});
  accel::LiveMeter meter(echo.Function());
  meter.Start(panel, "198.18.64.1");
  ASSERT_TRUE(echo.WaitForEchoes(1));
  platform::clock::Sleep(2 * accel::kLivePeriodMs);
  EXPECT_TRUE(LiveEvents(panel).empty());
  EXPECT_EQ(echo.Addresses().size(), 1u) << "no echo after the host refused one";
}

}  // namespace
}  // namespace accel_test
