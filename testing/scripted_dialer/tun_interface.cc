/*
 * Creates a TUN interface and configures it by ioctl. The descriptor from /dev/net/tun creates and
 * holds the interface, so it comes first; a separate datagram socket then sets address, netmask
 * and the up flag by interface name. Failures go through Fail, which reports errno and closes the
 * descriptor it is given.
 */
#include "tun_interface.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scripted_dialer {
namespace {

ifreq Request(const std::string& name) {
  ifreq request{};
  // The request is zeroed and the last byte left alone, so the name stays terminated.
  std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
  return request;
}

bool SetAddress(int socket, const std::string& name, unsigned long request, in_addr address) {
  ifreq item = Request(name);
  sockaddr_in inet{};
  inet.sin_family = AF_INET;
  inet.sin_addr = address;
  std::memcpy(&item.ifr_addr, &inet, sizeof inet);
  return ::ioctl(socket, request, &item) == 0;
}

int Fail(const char* what, int fd) {
  // Printed before the close, which could change errno.
  std::fprintf(stderr, "scripted_dialer: %s: %s\n", what, std::strerror(errno));
  if (fd >= 0) ::close(fd);
  return -1;
}

}  // namespace

bool TunAllowed() { return ::geteuid() == 0 && ::access("/dev/net/tun", R_OK | W_OK) == 0; }

int BringUpTun(const std::string& name, const std::string& address) {
  in_addr own{};
  // IFNAMSIZ is 16 and includes the terminator, so 15 bytes is the longest name; a longer one
  // would be cut to a different name.
  if (name.empty() || name.size() >= IFNAMSIZ || ::inet_pton(AF_INET, address.c_str(), &own) != 1) {
    errno = EINVAL;
    return Fail("interface name or address", -1);
  }
  int tun = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  if (tun < 0) return Fail("open /dev/net/tun", -1);
  ifreq item = Request(name);
  // IFF_NO_PI leaves out the packet information header before packets.
  item.ifr_flags = IFF_TUN | IFF_NO_PI;
  if (::ioctl(tun, TUNSETIFF, &item) != 0) return Fail("TUNSETIFF", tun);

  int control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (control < 0) return Fail("socket", tun);
  in_addr host{};
  host.s_addr = INADDR_BROADCAST;  // the /32 netmask
  item = Request(name);
  bool up = SetAddress(control, name, SIOCSIFADDR, own) && SetAddress(control, name, SIOCSIFNETMASK, host) &&
            ::ioctl(control, SIOCGIFFLAGS, &item) == 0;
  if (up) {
    // Adds to the flags just read, so that the others keep their values.
    item.ifr_flags = static_cast<short>(item.ifr_flags | IFF_UP);
    up = ::ioctl(control, SIOCSIFFLAGS, &item) == 0;
  }
  ::close(control);
  // Closing the descriptor also removes the half-configured interface.
  if (!up) return Fail("configuring the interface", tun);
  return tun;
}

}  // namespace scripted_dialer
