#include "iphelper/route_changes.h"

#include "iphelper/forward_table.h"
#include "iphelper/system_api.h"

namespace platform::iphelper_host {

long AddRoute(const iphelper::ForwardRow& row) {
  MIB_IPFORWARDROW system = SystemRow(row);
  return static_cast<long>(::CreateIpForwardEntry(&system));
}

long DeleteRoute(const iphelper::ForwardRow& row) {
  MIB_IPFORWARDROW system = SystemRow(row);
  return static_cast<long>(::DeleteIpForwardEntry(&system));
}

long BestInterface(std::uint32_t address, std::uint32_t& interfaceIndex) {
  DWORD found = 0;
  const DWORD result = ::GetBestInterface(NetworkOrder(address), &found);
  interfaceIndex = result == NO_ERROR ? found : 0;
  return static_cast<long>(result);
}

}  // namespace platform::iphelper_host
