// The one-shot timer that ends an attempt that has not connected in time, so the caller can
// fall back to the next tunnel kind.
#pragma once

#include "attempt.h"
#include "mode_table.h"

namespace engine {

// Waits the timer's interval, then acts on its own attempt only: nothing when it connected,
// was stopped or was replaced by a newer start call.
void RunAttemptTimer(AttemptPtr attempt, AttemptTimer timer);

}  // namespace engine
