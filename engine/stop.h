// The stop of an acceleration.
#pragma once

#include <cstdint>

namespace engine {

// Starts the stop thread for the attempts begun so far and returns at once: it disconnects
// the three entries by command, ends those attempts and removes the engine's routes.
// False when the thread could not start.
bool StopAcceleration();

}  // namespace engine
