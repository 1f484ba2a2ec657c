#include "attempt_timer.h"

#include "common/status_keys.h"
#include "platform/clock.h"

namespace engine {

void RunAttemptTimer(AttemptPtr attempt, AttemptTimer timer) {
  // A stopped attempt's timer ends at once, so nothing holds the attempt past its stop.
  if (attempt->StoppedWithin(timer.intervalMs)) return;
  if (attempt->Connected() || attempt->Stopped() || !attempt->IsCurrent()) return;
  const char* endFlag = common::status::kEndFlag;
  if (timer.number == 3) {
    // The last tunnel kind: the attempt ends for the caller, the dial goes on until stop.
    attempt->WriteStatus(endFlag, "1");
  } else {
    attempt->Stop();
    attempt->WriteStatus(endFlag, "0");
    attempt->WriteStatus(endFlag, "1");
  }
}

}  // namespace engine
