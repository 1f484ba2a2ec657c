/*
 * Picks a program name, from the override when one is set and otherwise from the VPN strategy, and
 * resolves it to an executable with the same two folders.
 */
#include "ras/dialer_program.h"

#include "host_path.h"
#include "platform/fs.h"
#include "platform/places.h"
#include "platform/ras.h"
#include "process_resolve.h"

namespace platform::ras_host {
namespace {

const char* DialerName(std::uint32_t vpnStrategy) {
  switch (vpnStrategy) {
    case ras::kVpnStrategyIkev2Only: return "ikev2-dialer";
    case ras::kVpnStrategyL2tpOnly: return "l2tp-dialer";
    case ras::kVpnStrategyPptpOnly: return "pptp-dialer";
    default: return "vpn-dialer";
  }
}

}  // namespace

std::string FindDialerProgram(std::uint32_t vpnStrategy) {
  const std::vector<std::string> folders{linux_host::HostPath(fs::InstallDirectory()),
                                         linux_host::RunningProgramFolder()};
  std::string override = places::DialerOverride();
  // A set override is final: when it resolves to nothing, the strategy's own program is not tried.
  if (!override.empty()) return linux_host::FindExecutable(linux_host::HostPath(override), folders);
  return linux_host::FindExecutable(DialerName(vpnStrategy), folders);
}

}  // namespace platform::ras_host
