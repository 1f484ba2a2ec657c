/*
 * Follows a connection attempt through flags in the user settings. BeginAttempt clears the speed
 * flag, so a 1 left from before cannot count; AwaitAttemptEnd then polls the end flag and, once it
 * holds, reads the outcome from two other flags. BeginAttempt therefore has to run before the
 * attempt can write its results.
 */
#include "core/status_handshake.h"

#include "common/status_keys.h"
#include "common/text.h"
#include "platform/clock.h"

namespace core {
namespace {

namespace status = common::status;

bool ReadsOne(const UserSettings& settings, const char* key) {
  return common::ReadNumber(settings.ReadPlain(status::kSection, key, "0")) == 1;
}

bool EndFlagSet(const UserSettings& settings) { return ReadsOne(settings, status::kEndFlag); }

}  // namespace

void BeginAttempt(const UserSettings& settings) {
  settings.WritePlain(status::kSection, status::kSpeedSuccess, "0");
}

AttemptEnd AwaitAttemptEnd(const UserSettings& settings, const AttemptWatch& watch) {
  const std::uint32_t start = platform::clock::TickCount();
  for (;; platform::clock::Sleep(kStatusPollMs)) {
    // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 gives 32.
    if (platform::clock::TickCount() - start > watch.timeoutMs) {
      if (!watch.endAttemptOnTimeout) return AttemptEnd::TimedOut;
      // Raising the flag here lets this same pass go on to the confirmation and the result flags.
      settings.WritePlain(status::kSection, status::kEndFlag, "1");
    }
    if (watch.stopRequested()) return AttemptEnd::Stopped;
    if (!EndFlagSet(settings)) continue;

    // The end flag must still read 1 after kEndConfirmMs; if it was withdrawn meanwhile, polling
    // goes on.
    platform::clock::Sleep(kEndConfirmMs);
    if (watch.stopRequested()) return AttemptEnd::Stopped;
    if (!EndFlagSet(settings)) continue;

    bool connected = ReadsOne(settings, status::kIsSuccess);
    settings.WritePlain(status::kSection, status::kIsSuccess, "0");
    bool dialed = ReadsOne(settings, status::kSpeedSuccess);
    return connected && dialed ? AttemptEnd::Succeeded : AttemptEnd::Failed;
  }
}

}  // namespace core
