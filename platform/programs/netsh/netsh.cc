// netsh: the stand-in for the system's netsh, for the three forms the repairs use, each
// doing this host's nearest equivalent:
//   netsh int ip reset        removes every route the tunnel engine marked as its own (what
//                             an acceleration that crashed may have left) and flushes the
//                             kernel's route cache; the host's own configuration is not
//                             touched
//   netsh winhttp reset proxy the host has no WinHTTP proxy setting: nothing to reset
//   netsh winsock reset       the host has no Winsock catalogue: nothing to reset
// Words are compared without regard to case ("NETSH INT IP RESET"); "interface" may stand
// for "int" and "ipv4" for "ip". Exit status 0 on success, 1 on a failure, 2 on a usage
// error. It speaks ANSI, as the system's programs do.
#include <cstdio>
#include <string>
#include <vector>

#include <strings.h>

#include "route_reset.h"

namespace {

int Usage() {
  std::fputs(
      "用法:\n"
      "  netsh int ip reset         重置 IP 配置：删除加速引擎标记为自己的全部路由，并清空内核的路由缓存\n"
      "                             （本机最接近的做法；本机自己的网络配置不变）。\n"
      "  netsh winhttp reset proxy  本机没有 WinHTTP 代理设置，无需重置。\n"
      "  netsh winsock reset        本机没有 Winsock 目录，无需重置。\n",
      stderr);
  return 2;
}

bool Is(const std::string& word, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (::strcasecmp(word.c_str(), name) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 3 && Is(words[0], {"int", "interface"}) && Is(words[1], {"ip", "ipv4"}) &&
      Is(words[2], {"reset"})) {
    return netsh::ResetIpConfiguration() ? 0 : 1;
  }
  if (words.size() == 3 && Is(words[0], {"winhttp"}) && Is(words[1], {"reset"}) && Is(words[2], {"proxy"})) {
    std::puts("本机没有 WinHTTP 代理设置，无需重置。");
    return 0;
  }
  if (words.size() == 2 && Is(words[0], {"winsock"}) && Is(words[1], {"reset"})) {
    std::puts("本机没有 Winsock 目录，无需重置。");
    return 0;
  }
  return Usage();
}
