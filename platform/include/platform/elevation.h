// The administrator rights the programs' manifests require. A program started without them
// asks the host to start it again with them and ends; it never runs half-privileged.
#pragma once

namespace platform::elevation {

// True when the process has administrator rights (root here).
bool IsElevated();

enum class Relaunch {
  Started,      // the elevated copy is being started; this one ends
  Unavailable,  // the host has no way to ask (no pkexec here)
};

// Asks the host to start this program again with administrator rights, with the user's
// display and desktop session passed on. Does not wait for the answer.
Relaunch RelaunchElevated();

}  // namespace platform::elevation
