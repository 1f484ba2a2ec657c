// Prints what the facility reads as the DNS servers: the result, then one server a line.
// The DNS tests run it inside a namespace through `ip netns exec`, which lays the
// namespace's own resolv.conf over the host's for this process alone.
#include <cstdio>

#include "platform/iphelper.h"

int main() {
  std::vector<std::uint32_t> servers;
  long result = platform::iphelper::HostIpHelper().GetDnsServers(servers);
  std::printf("result %ld\n", result);
  for (std::uint32_t server : servers) std::printf("%s\n", platform::iphelper::ToDotted(server).c_str());
  return 0;
}
