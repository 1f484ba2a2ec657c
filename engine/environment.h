// What the engine takes from its surroundings once: its folder, the settings file and the
// log folder inside it, and the cipher.
#pragma once

#include <string>

#include "common/triple_des.h"

namespace engine {

struct Environment {
  std::string directory;     // the engine's folder, with its separator
  std::string settingsFile;  // directory + "user.ini"
  std::string logDirectory;  // directory + "log", no separator at the end
  common::TripleDesEntry tripleDes = nullptr;
  common::CipherKey key{};
};

// Resolved at the first call and never changed while the engine is loaded.
const Environment& EngineEnvironment();

}  // namespace engine
