// The engine's routes into the tunnel, on the host's table, for what the last start call
// asked for.
#pragma once

#include "address_list.h"

namespace engine {

// Adds the routes of the last start call; 0 once the set-up has run.
int AddRoutes();

// Removes what the engine added, the routes to the login list's servers among them, and
// every route of ours that no live attempt owns; true when the route table was read and
// walked.
bool RemoveRoutes(const AddressList& loginList);

// Removes the routes of ours that no live attempt owns (left by a stopped attempt, or by a
// process that crashed).
void RemoveUnownedRoutes();

}  // namespace engine
