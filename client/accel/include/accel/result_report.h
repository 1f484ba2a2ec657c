// The report of a successful acceleration to the service's web host.
#pragma once

#include <string_view>

namespace accel {

// Sends the report (agent "CommitData") and closes it unread: the account, the node's
// server address, the game's numeric id, the acceleration kind (1 game, 0 smart), the
// tunnel word ("ipsec", "l2tp", "pptp") and the login-service flag. Skipped when the
// report would not fit its 2048-byte field; a failure is ignored.
void SubmitResultReport(std::string_view account, std::string_view serverIp, int gid, int accelKind,
                        std::string_view tunnelWord, int loginService);

}  // namespace accel
