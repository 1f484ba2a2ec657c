#include "environment.h"

#include "platform/fs.h"

namespace engine {

const Environment& EngineEnvironment() {
  static const Environment environment = [] {
    Environment e;
    e.directory = platform::fs::InstallDirectory();
    e.settingsFile = e.directory + "user.ini";
    e.logDirectory = e.directory + "log";
    e.tripleDes = common::LoadTripleDes();
    e.key = common::SystemKey();
    return e;
  }();
  return environment;
}

}  // namespace engine
