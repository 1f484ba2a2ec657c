// ipconfig: the stand-in for the system's ipconfig, for the one form the system uses,
// "ipconfig /flushdns". This host's nearest equivalent of the system's DNS client cache is
// systemd-resolved's cache: where resolved runs, its cache is flushed (resolvectl
// flush-caches); where it does not, the host keeps no DNS cache of its own, and the program
// says so and succeeds. Exit status 0 on success, 1 when resolved refused, 2 on a usage
// error. It speaks ANSI, as the system's programs do.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <strings.h>

extern char** environ;

namespace {

constexpr const char* kResolvedSocket = "/run/systemd/resolve/io.systemd.Resolve";

int Usage() {
  std::fputs(
      "用法: ipconfig /flushdns\n"
      "  /flushdns  清除 DNS 解析缓存。本机对应的是 systemd-resolved 的缓存（resolvectl flush-caches）；\n"
      "             本机没有运行 systemd-resolved 时没有 DNS 缓存，无需清除。\n",
      stderr);
  return 2;
}

bool ResolvedRuns() {
  struct stat info {};
  return ::stat(kResolvedSocket, &info) == 0 && S_ISSOCK(info.st_mode);
}

int Run(const char* const argv[]) {
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || ::strcasecmp(argv[1], "/flushdns") != 0) return Usage();
  if (!ResolvedRuns()) {
    std::puts("本机没有运行 DNS 缓存服务（systemd-resolved），没有需要清除的 DNS 解析缓存。");
    return 0;
  }
  const char* const flush[] = {"resolvectl", "flush-caches", nullptr};
  if (Run(flush) != 0) {
    std::puts("无法清除 DNS 解析缓存：systemd-resolved 拒绝了请求。");
    return 1;
  }
  std::puts("已成功清除 DNS 解析缓存。");
  return 0;
}
