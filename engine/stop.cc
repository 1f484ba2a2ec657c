#include "stop.h"

#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "engine_state.h"
#include "exit_wait.h"
#include "mode_table.h"
#include "platform/ras.h"
#include "routes.h"

namespace engine {
namespace {

// What a stop ends: everything as it stood when the stop was called. A quick start after
// it brings a new attempt, a new login list and a new connection, none of them this stop's.
struct StopScope {
  std::uint64_t generation = 0;
  AddressList loginList;
  std::vector<platform::ras::Connection> connections;
};

bool IsOwnEntry(std::string_view name) { return name == kEntryIkev2 || name == kEntryL2tp || name == kEntryPptp; }

void RunStop(const StopScope& scope) {
  // By connection, not by entry name: a connection a newer start made since is left alone.
  for (platform::ras::Connection connection : scope.connections) platform::ras::HangUp(connection);
  for (const AttemptPtr& attempt : State().AttemptsUpTo(scope.generation)) attempt->Stop();
  State().MarkStoppedUpTo(scope.generation);
  RemoveRoutes(scope.loginList);
  StopThreadEnded();
}

}  // namespace

bool StopAcceleration() {
  try {
    StopScope scope;
    scope.generation = State().CurrentGeneration();
    scope.loginList = State().GetLists().login;
    for (const platform::ras::ActiveConnection& active : platform::ras::ActiveConnections()) {
      if (IsOwnEntry(active.entryName)) scope.connections.push_back(active.connection);
    }
    WaitForEndingThreadsAtExit();
    StopThreadStarting();
    try {
      std::thread(RunStop, std::move(scope)).detach();
    } catch (...) {
      StopThreadEnded();
      throw;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace engine
