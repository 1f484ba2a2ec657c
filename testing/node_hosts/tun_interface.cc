#include "node_hosts/tun_interface.h"

#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "netns/programs.h"

namespace testing_support::node_hosts_tun {
namespace {

std::string Failure(const std::string& step) { return step + ": " + std::strerror(errno); }

// Runs `ip ARGUMENTS` in the calling thread's namespace, which the child inherits.
bool RunIp(const std::vector<std::string>& arguments, std::string& error) {
  const std::string ip = netns_programs::IpProgram();
  if (ip.empty()) {
    error = "no ip program (iproute2)";
    return false;
  }
  if (netns_programs::Run(ip, arguments).status == 0) return true;
  error = "ip";
  for (const std::string& argument : arguments) error += " " + argument;
  error += " failed";
  return false;
}

}  // namespace

int OpenTun(const std::string& name, std::string& error) {
  if (name.empty() || name.size() >= IFNAMSIZ) {
    error = "interface name \"" + name + "\" is not 1 to " + std::to_string(IFNAMSIZ - 1) + " bytes";
    return -1;
  }
  // Attaching to an interface someone else made would leave it behind, with our routes.
  if (::if_nametoindex(name.c_str()) != 0) {
    error = "interface " + name + " exists already";
    return -1;
  }
  const int fd = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Failure("open /dev/net/tun");
    return -1;
  }
  ifreq request{};
  request.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::memcpy(request.ifr_name, name.data(), name.size());
  if (::ioctl(fd, TUNSETIFF, &request) != 0) {
    error = Failure("TUNSETIFF " + name);
    ::close(fd);
    return -1;
  }
  // A name with a pattern ("tun%d") is filled in by the kernel; the routes need the name given.
  if (name != std::string(request.ifr_name, ::strnlen(request.ifr_name, IFNAMSIZ))) {
    error = "interface name \"" + name + "\" was taken as a pattern";
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ConfigureTun(const std::string& name, const std::vector<std::string>& hosts, std::string& error) {
  if (!RunIp({"link", "set", "dev", name, "up"}, error) ||
      !RunIp({"addr", "add", std::string(kLocalAddress) + "/32", "dev", name}, error)) {
    return false;
  }
  for (const std::string& host : hosts) {
    if (!RunIp({"route", "add", host + "/32", "dev", name, "src", kLocalAddress}, error)) return false;
  }
  return true;
}

}  // namespace testing_support::node_hosts_tun
