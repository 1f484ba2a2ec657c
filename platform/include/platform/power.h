// Restarting the machine, as the repair box's 立即重启 asks. On this host the request goes to
// the login manager (systemd-logind), which checks the caller's rights itself. With
// KESTRO_POWER_LOG set (places.h), the request is recorded in that file, one line
// "restart" each, and nothing is restarted: tests use that.
#pragma once

namespace platform::power {

// Asks the host to restart. True when the request was accepted (or recorded); false when
// no login manager answers or it refused, and the machine keeps running.
bool RequestRestart();

}  // namespace platform::power
