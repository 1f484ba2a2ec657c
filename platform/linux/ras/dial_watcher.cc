#include "ras/dial_watcher.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>

#include "child_process.h"
#include "ras/dial_fields.h"
#include "ras/dialer_reports.h"

namespace platform::ras_host {
namespace {

class DialWatch {
 public:
  DialWatch(int output, ConnectionRecord record, std::string recordPath, ras::Notifier notifier)
      : output_(output), record_(std::move(record)), recordPath_(std::move(recordPath)),
        notifier_(std::move(notifier)) {}

  void Run() {
    ReadLines();
    ::close(output_);
    RemoveRecord(recordPath_, record_);
    linux_host::WaitChild(record_.pid);
    // A dialer that ends without a word has not connected: a silent death is never success.
    if (phase_ == Phase::Dialing) Notify(0, kErrorPortDisconnected);
  }

 private:
  enum class Phase { Dialing, Connected, Ended };

  void ReadLines() {
    ReportLines lines;
    char buffer[512];
    for (;;) {
      ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // Zero is the end of the output; a read error other than EINTR ends the watch the same way.
      if (got <= 0) return;
      lines.Feed({buffer, static_cast<std::size_t>(got)}, [this](std::string_view line) { HandleLine(line); });
    }
  }

  void HandleLine(std::string_view line) {
    auto report = ParseDialerReport(line);
    if (!report || phase_ == Phase::Ended) return;
    using Kind = DialerReport::Kind;
    switch (report->kind) {
      case Kind::State:
        // Once connected, later state lines are dropped, so they cannot overwrite the connected
        // state in the record.
        if (phase_ != Phase::Dialing) return;
        UpdateRecord(recordPath_, record_, [&](ConnectionRecord& r) { r.state = report->number; });
        Notify(report->number, 0);
        break;
      case Kind::Connected:
        if (phase_ != Phase::Dialing) return;
        UpdateRecord(recordPath_, record_, [&](ConnectionRecord& r) {
          r.interfaceName = report->interfaceName;
          r.address = report->address;
          r.state = ras::kStateConnected;
        });
        phase_ = Phase::Connected;
        Notify(ras::kStateConnected, 0);
        break;
      case Kind::Error:
        End();
        Notify(0, report->number);
        break;
      case Kind::Disconnected:
        End();
        Notify(ras::kStateDisconnected, 0);
        break;
    }
  }

  // The connection is over: status and hang-up answer "gone" from now on.
  void End() {
    phase_ = Phase::Ended;
    RemoveRecord(recordPath_, record_);
  }

  void Notify(std::uint32_t state, std::uint32_t error) {
    if (notifier_) notifier_(ras::kDialEventMessage, state, error);
  }

  const int output_;
  const ConnectionRecord record_;
  const std::string recordPath_;
  const ras::Notifier notifier_;
  Phase phase_ = Phase::Dialing;
};

}  // namespace

bool WatchDialer(int output, ConnectionRecord record, std::string recordPath, ras::Notifier notifier) {
  auto watch =
      std::make_unique<DialWatch>(output, std::move(record), std::move(recordPath), std::move(notifier));
  try {
    // The lambda owns the watch, so the notifier is released when the thread's work ends. If the
    // thread cannot start, the watch is destroyed without closing the output.
    std::thread([watch = std::move(watch)] { watch->Run(); }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace platform::ras_host
