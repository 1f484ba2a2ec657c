// Follows one dialer for the process that started it.
#pragma once

#include <string>

#include "platform/ras.h"
#include "ras/connection_records.h"

namespace platform::ras_host {

// Reads the dialer's reports from `output` on a detached thread of its own: each becomes a
// notifier call and keeps the connection's record current; a connection that ends
// (error, disconnected) loses its record before the notifier hears of it. When the output
// ends (the dialer exited) the thread removes the record if it is still the dialer's, reaps
// the dialer, reports error 628 if the dialer never told how the dial ended, and lets go of
// the notifier; it is never called after that. False when no thread could be started: then
// `output` is still the caller's and the notifier is never called.
bool WatchDialer(int output, ConnectionRecord record, std::string recordPath, ras::Notifier notifier);

}  // namespace platform::ras_host
