// The stop of an acceleration.
#pragma once

#include <cstdint>

namespace engine {

// Starts the stop thread for what stands when it is called and returns at once: it hangs
// up the connections of the three entries that exist now (whoever dialed them), ends the
// attempts begun so far and removes the engine's routes with the current login list.
// False when the thread could not start.
bool StopAcceleration();

}  // namespace engine
