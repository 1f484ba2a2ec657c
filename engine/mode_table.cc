/*
 * A fixed lookup without shared state; mode 0 alone asks for the console dialer, and it is also
 * the one without an attempt timer.
 */
#include "mode_table.h"

namespace engine {

std::optional<ModeRow> FindMode(int mode) {
  switch (mode) {
    case 0: return ModeRow{kEntryIkev2, kIkev2, true, std::nullopt};
    case 1: return ModeRow{kEntryL2tp, kL2tp, false, AttemptTimer{2, 8000}};
    case 2: return ModeRow{kEntryPptp, kPptp, false, AttemptTimer{3, 8000}};
    case 3: return ModeRow{kEntryIkev2, kIkev2, false, AttemptTimer{1, 5000}};
    default: return std::nullopt;
  }
}

}  // namespace engine
