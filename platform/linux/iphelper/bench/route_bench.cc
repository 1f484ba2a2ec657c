// How fast the facility puts routes in, the way the route logic does: for each of 5000 host
// routes into the tunnel, a best-interface lookup and then the add. `ip -batch` adding the
// same routes in a namespace of its own is the yardstick. Needs root; every round runs in
// network namespaces it makes and removes, so the host's routes are never touched.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/iphelper.h"
#include "testing/netns.h"
#include "testing/temp_dir.h"

namespace {

namespace iphelper = platform::iphelper;
namespace netns = testing_support;

constexpr int kRoutes = 5000;
constexpr int kRounds = 3;

double Seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Host routes from 198.18.128.0 on, clear of the stage's own networks.
std::uint32_t Destination(int n) { return iphelper::FromDotted("198.18.128.0") + static_cast<std::uint32_t>(n); }

// The usual stage: an ethernet link with a default route, and the tunnel.
struct Stage {
  netns::NetworkNamespace router;
  netns::NetworkNamespace space;
  bool ready = space.AddEthernet(router) && space.AddTun(netns::kTunName, netns::kTunAddress, netns::kTunPeer, "");
};

void Report(const char* what, double seconds) {
  std::printf("%-40s %d routes in %8.1f ms: %9.0f routes/s\n", what, kRoutes, seconds * 1e3, kRoutes / seconds);
}

// Seconds the facility takes for the routes, or a negative number when a call failed.
double FacilityRound() {
  Stage stage;
  if (!stage.ready) return -1;
  double seconds = -1;
  stage.space.Run([&] {
    iphelper::IpHelper& helper = iphelper::HostIpHelper();
    iphelper::ForwardRow row;
    // The tunnel is the interface that leads to its peer.
    if (helper.GetBestInterface(iphelper::FromDotted(netns::kTunPeer), row.interfaceIndex) != iphelper::kSuccess) {
      return;
    }
    row.mask = 0xFFFFFFFF;
    row.nextHop = iphelper::FromDotted(netns::kTunAddress);
    row.metrics[0] = 1;
    double start = Seconds();
    for (int n = 0; n < kRoutes; ++n) {
      row.destination = Destination(n);
      std::uint32_t interfaceIndex = 0;
      if (helper.GetBestInterface(row.destination, interfaceIndex) != iphelper::kSuccess ||
          helper.CreateForwardEntry(row) != iphelper::kSuccess) {
        return;
      }
    }
    seconds = Seconds() - start;
  });
  return seconds;
}

// Seconds `ip -batch` takes for the same routes, the program's start included.
double IpBatchRound() {
  Stage stage;
  testing_support::TempDir dir;
  if (!stage.ready) return -1;
  {
    std::ofstream batch(dir.File("routes"));
    for (int n = 0; n < kRoutes; ++n) {
      batch << "route add " << iphelper::ToDotted(Destination(n)) << "/32 dev " << netns::kTunName << " metric 1\n";
    }
  }
  double start = Seconds();
  bool added = stage.space.IpOutput({"-batch", dir.File("routes")}).status == 0;
  double seconds = Seconds() - start;
  return added ? seconds : -1;
}

}  // namespace

int main() {
  std::string why;
  if (!netns::NamespacesAvailable(why)) {
    std::fprintf(stderr, "route_bench: %s\n", why.c_str());
    return 1;
  }
  for (int round = 0; round < kRounds; ++round) {
    double facility = FacilityRound();
    double batch = IpBatchRound();
    if (facility < 0 || batch < 0) {
      std::fprintf(stderr, "route_bench: a round failed (facility %s, ip -batch %s)\n", facility < 0 ? "failed" : "ok",
                   batch < 0 ? "failed" : "ok");
      return 1;
    }
    Report("GetBestInterface + CreateForwardEntry", facility);
    Report("ip -batch", batch);
  }
  return 0;
}
