// The administrator rights the programs' manifests require. A program started without them
// asks the host to start it again with them and ends; it never runs half-privileged.
#pragma once

namespace platform::elevation {

// True when the process has administrator rights (root on Linux, an elevated token on Windows).
bool IsElevated();

enum class Relaunch {
  Started,      // the elevated copy is being started; this one ends
  Unavailable,  // the host has no way to ask (no pkexec here), or the user declined (Windows)
};

// Asks the host to start this program again with administrator rights, with the user's
// display and desktop session passed on. On Linux it does not wait for the answer; on Windows
// the copy gets this process's command line, and the system's consent prompt is answered
// before it returns.
Relaunch RelaunchElevated();

}  // namespace platform::elevation
