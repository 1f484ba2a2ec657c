// The test double's side of what tests that dial share: the dials of this process that it
// still holds, and where it lies.
#include "double_store.h"
#include "testing/scripted_dialer.h"

namespace testing_support {

// A dial the double holds until it is hung up, failed or not: each is a handle the
// dialing process has still to give back.
int RunningDialers() {
  ras_double::StoreLock lock;
  int running = 0;
  for (const ras_double::Connection& connection : ras_double::LiveConnections()) {
    if (connection.process == ::GetCurrentProcessId() && connection.goneAt == 0) ++running;
  }
  return running;
}

std::string ScriptedDialerPath() { return RAS_DOUBLE_PATH; }

}  // namespace testing_support
