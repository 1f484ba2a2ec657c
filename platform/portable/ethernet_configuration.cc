#include "ethernet_configuration.h"

namespace platform::iphelper {

long FirstEthernetConfiguration(IpHelper& ip, EthernetConfiguration& configuration) {
  configuration = {};
  std::vector<Adapter> adapters;
  if (long error = ip.GetAdapters(adapters); error != kSuccess) return error;
  for (const Adapter& adapter : adapters) {
    if (adapter.type != kAdapterEthernet || adapter.addresses.empty()) continue;
    configuration = {adapter.addresses.front().address, adapter.addresses.front().mask, adapter.gateway};
    return kSuccess;
  }
  return kNotFound;
}

}  // namespace platform::iphelper
