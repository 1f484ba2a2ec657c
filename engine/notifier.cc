/*
 * Turns what the dialer reports about one attempt into status keys, log lines and the dial event
 * RunRasDial waits on. An error is handled first and ends the call; otherwise the state is a
 * progress step, connected, disconnected or unknown.
 */
#include <string>

#include "common/status_keys.h"
#include "dial_routine.h"
#include "engine_log.h"

namespace engine {
namespace {

namespace status = common::status;

// The log line of every connection state the notifier names.
const char* const kStateLines[] = {
    "打开端口...",
    "端口打开成功",
    "连接设备...",
    "设备已连接.",
    "All devices connected.",
    "验证账户...",
    "Authentication notify.",
    "再次验证账户...",
    "Authentication callback...",
    "请修改密码...",
    "Projection phase started...",
    "Negotiating speed...",
    "Authentication acknowledge...",
    "Retrying Authentication...",
    "Authentication complete.",
    "Preparing for callback...",
    "Waiting for modem reset...",
    "Waiting for callback...",
    "Projection completed.",
    "Starting authentication...",
    "Callback complete.",
    "Logon to the network.",
    "Subentry connected.",
    "Subentry disconnected.",
};

}  // namespace

void Notify(const AttemptPtr& attempt, std::uint32_t state, std::uint32_t error) {
  if (error != 0) {
    std::string text = platform::ras::ErrorText(static_cast<long>(error));
    attempt->WriteStatus(status::kErrorCode, std::to_string(error));
    Log("ERROR:%u - %s", error, text.c_str());
    // Ends RunRasDial's ten-second wait, so the error code just written is not followed by the
    // timeout text.
    attempt->DialEvent().Set();
    attempt->ApplyEndRule();
    return;
  }
  // The state number is the index: 0 logs the first line and 23 the last. These steps leave the
  // dial event alone, so the wait goes on.
  if (state < std::size(kStateLines)) {
    Log("%s", kStateLines[state]);
  } else if (state == platform::ras::kStateConnected) {
    // Marked before the event is set, so the woken dial routine already finds the attempt
    // connected.
    attempt->MarkConnected(true);
    attempt->DialEvent().Set();
    attempt->WriteStatus(status::kIsSuccess, "1");
    attempt->WriteStatus(status::kEndFlag, "1");
    attempt->WriteStatus(status::kTunnelMode, std::to_string(attempt->tunnelKind()));
    Log("连接成功建立");
  } else if (state == platform::ras::kStateDisconnected) {
    // Ends the wait without a timeout; the dial routine then goes on to wait for the stop.
    attempt->DialEvent().Set();
    Log("连接中...");
  } else {
    // The client takes these states (settings being applied, paused states) as the sign
    // that the dial got through.
    Log("未知状态 = %u", state);
    attempt->WriteStatus(status::kSpeedSuccess, "1");
  }
}

}  // namespace engine
