#include "machine_fixture.h"

#include <fstream>
#include <sstream>

namespace iphelper_testing {

DoubleMachine::DoubleMachine()
    : table_(iphlpapi_double::kTableVariable, MachineFile()),
      runtime_("KESTRO_RUNTIME_DIR", folder_.File("run")) {
  iphlpapi_double::Machine machine;
  MIB_IPFORWARDROW subnet = iphlpapi_double::Row("198.18.0.0", "255.255.255.0", kEthernetAddress, kEthernetIndex, 25,
                                                 MIB_IPPROTO_LOCAL);
  subnet.dwForwardType = MIB_IPROUTE_TYPE_DIRECT;
  machine.routes = {iphlpapi_double::Row("0.0.0.0", "0.0.0.0", kRouterAddress, kEthernetIndex, 25), subnet};
  machine.adapters = {
      {kEthernetIndex, MIB_IF_TYPE_ETHERNET, {0x02, 0xFC, 0, 0, 0, 1}, {{kEthernetAddress, "255.255.255.0"}},
       kRouterAddress, "{00000002-0000-0000-0000-000000000002}", "Ethernet adapter"},
      {kTunnelIndex, MIB_IF_TYPE_PPP, {}, {{kTunnelAddress, "255.255.255.255"}}, "",
       "{00000007-0000-0000-0000-000000000007}", "Kestro"}};
  machine.dnsServers = {"198.18.0.53"};
  Write(machine);
}

iphlpapi_double::Machine DoubleMachine::Read() const {
  std::ifstream file(MachineFile(), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  auto machine = iphlpapi_double::Parse(text.str());
  EXPECT_TRUE(machine.has_value()) << text.str();
  return machine.value_or(iphlpapi_double::Machine{});
}

void DoubleMachine::Write(const iphlpapi_double::Machine& machine) const {
  std::ofstream(MachineFile(), std::ios::binary) << iphlpapi_double::Format(machine);
}

platform::iphelper::ForwardRow TunnelRoute(const char* destination, const char* mask) {
  namespace iphelper = platform::iphelper;
  iphelper::ForwardRow row;
  row.destination = iphelper::FromDotted(destination);
  row.mask = iphelper::FromDotted(mask);
  row.nextHop = iphelper::FromDotted(kTunnelAddress);
  row.interfaceIndex = kTunnelIndex;
  row.type = iphelper::kRouteTypeIndirect;
  row.protocol = iphelper::kOwnRouteProtocol;
  row.metrics[0] = 25;
  return row;
}

}  // namespace iphelper_testing
