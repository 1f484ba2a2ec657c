#include "environment.h"

#include "platform/fs.h"

namespace engine {

const Environment& EngineEnvironment() {
  // Never destroyed: a thread still at work while the process exits never meets it gone.
  static const Environment& environment = *new Environment([] {
    Environment e;
    e.directory = platform::fs::InstallDirectory();
    e.settingsFile = e.directory + "user.ini";
    e.logDirectory = e.directory + "log";
    e.tripleDes = common::LoadTripleDes();
    e.key = common::SystemKey();
    return e;
  }());
  return environment;
}

}  // namespace engine
