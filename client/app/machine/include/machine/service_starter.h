// Starting the system services the VPN dialer needs, once per program start.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/services.h"

namespace core {

// In the order they are started.
inline constexpr std::array<std::string_view, 10> kNeededServices{
    "PolicyAgent", "IKEEXT", "BFE", "EventLog", "SstpSvc", "TapiSrv", "RasMan", "RasAuto", "RpcLocator", "Netman"};

// The time the wait for a pending start runs on; the scaled clock by default.
struct ServiceClock {
  std::function<void(std::uint32_t)> sleep;
  std::function<std::uint32_t()> tickCount;
  static ServiceClock Scaled();
};

// Starts every needed service that is not running, in order, and waits for each pending
// start while it makes progress: sleeping a tenth of its wait hint (1 to 10 s) between
// queries, and giving up once more than the wait hint passes without its check point
// advancing. A service that cannot be opened, queried or started is skipped.
void StartNeededServices(platform::services::Manager& manager, const ServiceClock& clock = ServiceClock::Scaled());

}  // namespace core
