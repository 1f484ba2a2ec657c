#include "machine/service_starter.h"

#include <algorithm>

#include "platform/clock.h"

namespace core {
namespace {

constexpr std::uint32_t kShortestPollMs = 1000;
constexpr std::uint32_t kLongestPollMs = 10000;

void WaitWhilePending(platform::services::Service& service, const ServiceClock& clock) {
  platform::services::Status status;
  if (!service.Query(status)) return;
  std::uint32_t start = clock.tickCount();
  std::uint32_t checkPoint = status.checkPoint;
  while (status.state == platform::services::kStartPending) {
    clock.sleep(std::clamp(status.waitHintMs / 10, kShortestPollMs, kLongestPollMs));
    if (!service.Query(status)) return;
    if (status.checkPoint > checkPoint) {
      checkPoint = status.checkPoint;
      start = clock.tickCount();
    } else if (clock.tickCount() - start > status.waitHintMs) {
      return;
    }
  }
}

}  // namespace

ServiceClock ServiceClock::Scaled() {
  return {[](std::uint32_t ms) { platform::clock::Sleep(ms); }, [] { return platform::clock::TickCount(); }};
}

void StartNeededServices(platform::services::Manager& manager, const ServiceClock& clock) {
  for (std::string_view name : kNeededServices) {
    std::unique_ptr<platform::services::Service> service = manager.Open(name);
    if (service == nullptr) continue;
    platform::services::Status status;
    if (!service->Query(status) || status.state == platform::services::kRunning) continue;
    if (!service->Start()) continue;
    WaitWhilePending(*service, clock);
  }
}

}  // namespace core
