/*
 * Connects the engine's state and environment to the one Routing object of the host: adding copies
 * the last start's lists and flags into a request, and removing asks the state which attempts
 * still live.
 */
#include "routes.h"

#include "engine_state.h"
#include "environment.h"
#include "routing.h"

namespace engine {

int AddRoutes() {
  EngineState& state = State();
  const Environment& environment = EngineEnvironment();
  EngineState::Lists lists = state.GetLists();
  RoutingRequest request;
  request.callKind = state.routingCallKind;
  request.loginFlag = state.loginFlag;
  request.routingLoginFlag = state.routingLoginFlag;
  request.loginList = std::move(lists.login);
  request.gameList = std::move(lists.game);
  request.routeListFile = environment.directory + "ArraySet.acl";
  request.tripleDes = environment.tripleDes;
  request.key = environment.key;
  // Every route of this request is claimed for this generation; once it is no longer live,
  // AddRoute refuses to add more.
  request.owner = state.CurrentGeneration();
  request.ownerLive = [](std::uint64_t attempt) { return State().AttemptLive(attempt); };
  return HostRouting().AddRouting(request);
}

void RemoveUnownedRoutes() {
  HostRouting().RemoveUnownedRoutes([](std::uint64_t attempt) { return State().AttemptLive(attempt); });
}

bool RemoveRoutes(const AddressList& loginList) {
  const bool walked = HostRouting().DeleteTable(loginList);
  // Runs even when the table could not be read, and does not change the result.
  RemoveUnownedRoutes();
  return walked;
}

}  // namespace engine
