// The sixteen subkeys of one DES key.
#pragma once

#include "des_subkey.h"

namespace triple::des {

// Deciphering runs the same rounds with the subkeys in reverse order, so the schedule is
// written in the order its pass will use it.
enum class Direction { kEncipher, kDecipher };

// key: 8 bytes; the lowest bit of each (parity) is ignored.
KeySchedule ScheduleKey(const unsigned char* key, Direction direction);

}  // namespace triple::des
