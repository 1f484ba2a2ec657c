// A process of the claims test's own: claims a route for an attempt and adds it as the
// engine does, then ends ("exit") or waits to be ended ("hold"), so that records can name a
// process that has ended and one that still runs.
//   route_claim_child exit|hold ATTEMPT DESTINATION MASK NEXTHOP INTERFACE
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/iphelper.h"
#include "platform/route_claims.h"
#include <windows.h>

int main(int argc, char** argv) {
  namespace iphelper = platform::iphelper;
  if (argc != 7) return 2;
  iphelper::ForwardRow row;
  row.destination = iphelper::FromDotted(argv[3]);
  row.mask = iphelper::FromDotted(argv[4]);
  row.nextHop = iphelper::FromDotted(argv[5]);
  row.interfaceIndex = static_cast<std::uint32_t>(std::strtoul(argv[6], nullptr, 10));
  row.protocol = iphelper::kOwnRouteProtocol;
  if (!platform::route_claims::Claim(row, std::strtoull(argv[2], nullptr, 10)).recorded) return 3;
  if (iphelper::HostIpHelper().CreateForwardEntry(row) != iphelper::kSuccess) return 4;
  if (std::string(argv[1]) == "hold") ::Sleep(INFINITE);
  return 0;
}
