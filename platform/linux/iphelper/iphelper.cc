// The host's routing table and adapters over rtnetlink (libnl-route-3). Every call works on
// the calling thread's own netlink socket (see route_socket.h), so calls from many threads
// run side by side, and a thread that entered a network namespace before its first call
// sees that namespace's routes and links for the rest of its life.
#include "platform/iphelper.h"

#include "ethernet_configuration.h"
#include "iphelper/adapters.h"
#include "iphelper/error_numbers.h"
#include "iphelper/forward_table.h"
#include "iphelper/resolv_conf.h"
#include "iphelper/resolved_dns.h"
#include "iphelper/route_changes.h"
#include "iphelper/route_socket.h"

namespace platform::iphelper {
namespace {

using iphelper_host::RouteSocket;

class HostRoutes final : public IpHelper {
 public:
  long GetForwardTable(std::vector<ForwardRow>& rows) override {
    rows.clear();
    RouteSocket* socket = RouteSocket::OfThisThread();
    return socket == nullptr ? iphelper_host::kErrorGenFailure : iphelper_host::ReadForwardTable(*socket, rows);
  }

  long CreateForwardEntry(const ForwardRow& row) override {
    RouteSocket* socket = RouteSocket::OfThisThread();
    return socket == nullptr ? iphelper_host::kErrorGenFailure : iphelper_host::AddRoute(*socket, row);
  }

  long DeleteForwardEntry(const ForwardRow& row) override {
    RouteSocket* socket = RouteSocket::OfThisThread();
    return socket == nullptr ? iphelper_host::kErrorGenFailure : iphelper_host::DeleteRoute(*socket, row);
  }

  long GetBestInterface(std::uint32_t address, std::uint32_t& interfaceIndex) override {
    interfaceIndex = 0;
    RouteSocket* socket = RouteSocket::OfThisThread();
    return socket == nullptr ? iphelper_host::kErrorGenFailure
                             : iphelper_host::BestInterface(*socket, address, interfaceIndex);
  }

  long GetAdapters(std::vector<Adapter>& adapters) override {
    adapters.clear();
    RouteSocket* socket = RouteSocket::OfThisThread();
    return socket == nullptr ? iphelper_host::kErrorGenFailure : iphelper_host::ReadAdapters(*socket, adapters);
  }

  // A host without a resolver configuration has no DNS servers; that is no failure. Where
  // the configuration names only a local stub, the servers behind it are the ones the
  // physical link's traffic goes to: resolved's, when it answers.
  long GetDnsServers(std::vector<std::uint32_t>& servers) override {
    servers = iphelper_host::ReadNameServers(iphelper_host::kResolvConfPath);
    if (!iphelper_host::NamesOnlyALocalStub(servers)) return kSuccess;
    auto known = iphelper_host::AskResolved();
    if (!known) return kSuccess;
    std::vector<std::uint32_t> upstream = iphelper_host::UpstreamServers(*known, DefaultRouteInterface());
    if (!upstream.empty()) servers = std::move(upstream);
    return kSuccess;
  }

  // The interface of the first default route of the sorted table (the physical gateway's);
  // 0 when there is none.
  std::uint32_t DefaultRouteInterface() {
    std::vector<ForwardRow> rows;
    if (GetForwardTable(rows) != kSuccess) return 0;
    for (const ForwardRow& row : rows) {
      if (row.destination == 0 && row.mask == 0) return row.interfaceIndex;
    }
    return 0;
  }

  long GetEthernetConfiguration(EthernetConfiguration& configuration) override {
    return FirstEthernetConfiguration(*this, configuration);
  }
};

}  // namespace

IpHelper& HostIpHelper() {
  // Never destroyed: the engine's stop threads may still route while the process exits (it
  // waits for them after the destructors of statics made later have run).
  static auto* routes = new HostRoutes;
  return *routes;
}

}  // namespace platform::iphelper
