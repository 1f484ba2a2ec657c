// The host's routing table and adapters through the system's IP Helper (iphlpapi.dll):
// each call one call of the system's, its answer passed on. The system's calls are safe
// from any thread.
#include "platform/iphelper.h"

#include "ethernet_configuration.h"
#include "iphelper/adapters.h"
#include "iphelper/forward_table.h"
#include "iphelper/route_changes.h"

namespace platform::iphelper {
namespace {

class HostRoutes final : public IpHelper {
 public:
  long GetForwardTable(std::vector<ForwardRow>& rows) override { return iphelper_host::ReadForwardTable(rows); }

  long CreateForwardEntry(const ForwardRow& row) override { return iphelper_host::AddRoute(row); }

  long DeleteForwardEntry(const ForwardRow& row) override { return iphelper_host::DeleteRoute(row); }

  long GetBestInterface(std::uint32_t address, std::uint32_t& interfaceIndex) override {
    return iphelper_host::BestInterface(address, interfaceIndex);
  }

  long GetAdapters(std::vector<Adapter>& adapters) override { return iphelper_host::ReadAdapters(adapters); }

  long GetDnsServers(std::vector<std::uint32_t>& servers) override { return iphelper_host::ReadDnsServers(servers); }

  long GetEthernetConfiguration(EthernetConfiguration& configuration) override {
    return FirstEthernetConfiguration(*this, configuration);
  }
};

}  // namespace

IpHelper& HostIpHelper() {
  // Never destroyed: the engine's stop threads may still route while the process exits.
  static auto* routes = new HostRoutes;
  return *routes;
}

}  // namespace platform::iphelper
