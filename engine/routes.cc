#include "routes.h"

namespace engine {

// The route table facility of this host is not there yet: no route can be added or read,
// and the callers are told so.
int AddRoutes() { return -1; }

bool RemoveRoutes() { return false; }

}  // namespace engine
