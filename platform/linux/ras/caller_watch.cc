#include "ras/caller_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace platform::ras_host {
namespace {

void HangUp() { ::kill(::getpid(), SIGTERM); }

void AwaitEnd(int pidfd) {
  pollfd ended{pidfd, POLLIN, 0};
  while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
  }
  ::close(pidfd);
  HangUp();
}

}  // namespace

bool HangUpWhenCallerEnds(int caller) {
  if (caller <= 0) return false;
  // Called through syscall(): glibc 2.36 declares the wrapper without C linkage for C++.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, caller, 0));
  // Opened first, checked after: while the caller is still the parent, the descriptor names
  // it and not a process that took over its PID.
  if (pidfd < 0 || ::getppid() != caller) {
    if (pidfd >= 0) ::close(pidfd);
    HangUp();
    return true;
  }
  try {
    std::thread(AwaitEnd, pidfd).detach();
  } catch (const std::system_error&) {
    ::close(pidfd);
    return false;
  }
  return true;
}

}  // namespace platform::ras_host
