// A dialer's tie to the program that dialed: when that program ends (a crash included), the
// dialer hangs up by itself, so a dead client never leaves a tunnel up.
#pragma once

namespace platform::ras_host {

// Sends this process SIGTERM, the dialers' hang-up, once process `caller` has ended; at once
// when `caller` is no longer this process's parent (it ended before the dialer looked). The
// dialer must block SIGTERM in every thread and take it as its hang-up. Watches on a thread
// of its own; false when it cannot watch at all.
bool HangUpWhenCallerEnds(int caller);

}  // namespace platform::ras_host
