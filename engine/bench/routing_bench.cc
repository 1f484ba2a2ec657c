// How fast the route set-up adds a large route list, beside `ip -batch` adding the same
// routes, in a network namespace of the benchmark's own (run as root). Prints both rates.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/hex.h"
#include "common/triple_des.h"
#include "platform/clock.h"
#include "platform/iphelper.h"
#include "routing.h"
#include "testing/netns.h"

namespace {

namespace fs = std::filesystem;
// Enough for a measurable run, while Destination's second number stays within 0 to 19.
constexpr int kRoutes = 5000;

// Milliseconds are fine enough for runs of a few hundred; the benchmark runs unscaled.
double Seconds() { return platform::clock::TickCount() / 1000.0; }

// True only when the command exits with zero; its normal output is discarded but its errors still
// show.
bool Run(const std::string& command) { return std::system((command + " >/dev/null").c_str()) == 0; }

std::string Destination(int i) { return "10." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ".0"; }

// Counts the whole forwarding table, so the routes added by a run are found as the difference
// between two counts.
int RouteCount() {
  std::vector<platform::iphelper::ForwardRow> rows;
  platform::iphelper::HostIpHelper().GetForwardTable(rows);
  return static_cast<int>(rows.size());
}

}  // namespace

int main() {
  std::string why;
  // Has to succeed before anything else, because the links and thousands of routes below must not
  // land in the host's own network.
  if (!testing_support::IsolateProcessNetwork("", why)) {
    std::printf("skipped: %s\n", why.c_str());
    return 0;
  }
  fs::path folder = fs::temp_directory_path() / ("kestro-routing-bench-" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  ::setenv("KESTRO_INSTALL_DIR", folder.c_str(), 1);
  // The order matters and the first failure stops the chain: the veth pair must exist before its
  // address is set, and both its ends are brought up before the default route names a gateway on
  // it. The tunnel device then gets its address and alias before it comes up.
  if (!Run("ip link set lo up") || !Run("ip link add kphys type veth peer name kpeer") ||
      !Run("ip addr add 198.18.0.2/24 dev kphys") || !Run("ip link set kpeer up") || !Run("ip link set kphys up") ||
      !Run("ip route add default via 198.18.0.1 dev kphys") || !Run("ip tuntap add dev ktun0 mode tun") ||
      !Run("ip addr add 198.19.0.2 peer 198.19.0.1 dev ktun0") || !Run("ip link set ktun0 alias Kestro") ||
      !Run("ip link set ktun0 up")) {
    std::printf("skipped: cannot build the links\n");
    return 0;
  }

  const common::TripleDesEntry entry = common::LoadTripleDes();
  {
    // The block closes the stream, so the whole list is on disk before the set-up reads it.
    std::ofstream list(folder / "ArraySet.acl", std::ios::binary);
    for (int i = 0; i < kRoutes; ++i) {
      // Each route is enciphered by itself and written as one line of hex, the form
      // DecipherListLine reads back.
      list << common::BytesToHex(common::CipherBlocks(entry, common::SystemKey(), Destination(i) + " 255.255.255.0", true))
           << "\r\n";
    }
  }
  engine::RoutingRequest request;
  request.callKind = 0;
  request.loginFlag = 2;
  request.routeListFile = (folder / "ArraySet.acl").string();
  request.tripleDes = entry;
  request.key = common::SystemKey();

  engine::Routing routing(platform::iphelper::HostIpHelper());
  // Taken after the links are up, so the routes that come with them are not counted as added.
  const int before = RouteCount();
  double start = Seconds();
  routing.AddRouting(request);
  double engineSeconds = Seconds() - start;
  // Counted outside the timed span but before DeleteTable, while the added routes are still in the
  // table.
  const int added = RouteCount() - before;
  // Comes before the batch run, which adds the same destinations and would collide with routes
  // left in place.
  routing.DeleteTable({});

  {
    std::ofstream batch(folder / "routes.batch");
    for (int i = 0; i < kRoutes; ++i) batch << "route add " << Destination(i) << "/24 dev ktun0\n";
  }
  start = Seconds();
  // The time includes starting the shell and ip, but not writing the batch file.
  Run("ip -batch " + (folder / "routes.batch").string());
  double ipSeconds = Seconds() - start;

  std::printf("engine set-up: %d routes in %.1f ms, %.0f routes/s (decipher, look-ups and adds)\n", added,
              engineSeconds * 1000, added / engineSeconds);
  std::printf("ip -batch:     %d routes in %.1f ms, %.0f routes/s\n", kRoutes, ipSeconds * 1000, kRoutes / ipSeconds);
  fs::remove_all(folder);
  return 0;
}
