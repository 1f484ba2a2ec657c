#include "route_reset.h"

#include <cstdio>
#include <fstream>

namespace netsh {
namespace {

// Writing to it flushes the IPv4 route cache of the writer's network namespace.
constexpr const char* kRouteCacheFlush = "/proc/sys/net/ipv4/route/flush";

bool FlushRouteCache() {
  std::ofstream flush(kRouteCacheFlush);
  flush << "1\n";
  flush.flush();
  return static_cast<bool>(flush);
}

}  // namespace

bool ResetIpConfiguration() {
  const bool flushed = FlushRouteCache();
  std::puts(flushed ? "已清空路由缓存。" : "无法清空路由缓存：需要管理员权限。");
  // The routes the engine marks as its own are removed through the platform's one call for
  // them; this build's platform layer has none, so they stay, and the reset fails.
  std::puts("无法删除加速引擎的路由：平台层没有提供删除这些路由的功能。");
  return false;
}

}  // namespace netsh
