#include "route_reset.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/iphelper.h"
#include "platform/route_claims.h"

namespace netsh {
namespace {

namespace iphelper = platform::iphelper;

// Writing to it flushes the IPv4 route cache of the writer's network namespace.
constexpr const char* kRouteCacheFlush = "/proc/sys/net/ipv4/route/flush";

bool FlushRouteCache() {
  std::ofstream flush(kRouteCacheFlush);
  flush << "1\n";
  flush.flush();
  return static_cast<bool>(flush);
}

// Every route that carries the engine's mark goes: first those nobody owns any more (which
// also drops the records of ended processes), then those a running acceleration still owns,
// as resetting the IP configuration ends that acceleration's routing too. Routes of the host
// and of the user carry other marks and stay. False when a marked route could not be removed.
bool RemoveEngineRoutes(int& removed) {
  iphelper::IpHelper& ip = iphelper::HostIpHelper();
  removed = platform::route_claims::RemoveUnowned(ip, [](std::uint64_t) { return false; });
  std::vector<iphelper::ForwardRow> rows;
  if (ip.GetForwardTable(rows) != iphelper::kSuccess) return false;
  bool all = true;
  for (const iphelper::ForwardRow& row : rows) {
    if (row.protocol != iphelper::kOwnRouteProtocol) continue;
    if (ip.DeleteForwardEntry(row) == iphelper::kSuccess) {
      ++removed;
    } else {
      all = false;
    }
  }
  return all;
}

}  // namespace

bool ResetIpConfiguration() {
  int removed = 0;
  const bool routesGone = RemoveEngineRoutes(removed);
  if (routesGone) {
    std::printf("已删除加速引擎的路由 %d 条。\n", removed);
  } else {
    std::puts("无法删除加速引擎的全部路由：需要管理员权限。");
  }
  const bool flushed = FlushRouteCache();
  std::puts(flushed ? "已清空路由缓存。" : "无法清空路由缓存：需要管理员权限。");
  return routesGone && flushed;
}

}  // namespace netsh
