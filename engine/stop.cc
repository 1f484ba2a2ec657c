#include "stop.h"

#include <string>
#include <system_error>
#include <thread>

#include "engine_state.h"
#include "mode_table.h"
#include "platform/process.h"
#include "routes.h"

namespace engine {
namespace {

void RunStop(std::uint64_t generation) {
  for (const char* entry : {kEntryIkev2, kEntryL2tp, kEntryPptp}) {
    platform::process::StartRequest disconnect;
    disconnect.program = "cmd.exe";
    disconnect.parameters = std::string("/c rasdial ") + entry + " /disconnect";
    disconnect.verb = platform::process::Verb::RunAs;
    platform::process::Start(disconnect);
  }
  // A later start call's attempt is not this stop's to end.
  for (const AttemptPtr& attempt : State().AttemptsUpTo(generation)) attempt->Stop();
  RemoveRoutes();
}

}  // namespace

bool StopAcceleration() {
  try {
    std::thread(RunStop, State().CurrentGeneration()).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace engine
