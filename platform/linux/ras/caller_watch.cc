#include "ras/caller_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "ras/dialer_reports.h"
#include "ras/process_identity.h"

namespace platform::ras_host {
namespace {

constexpr const char* kRequesterVariable = "KESTRO_DIAL_REQUESTER";

void HangUp() { ::kill(::getpid(), SIGTERM); }

void AwaitEnd(int pidfd) {
  pollfd ended{pidfd, POLLIN, 0};
  while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
  }
  ::close(pidfd);
  HangUp();
}

std::optional<std::uint64_t> ReadStartTime(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<Caller> CallerOf(int pid) {
  auto startTime = ProcessStartTime(pid);
  if (!startTime || !IsRunning(pid, *startTime)) return std::nullopt;
  return Caller{pid, *startTime};
}

std::string CallerText(const Caller& caller) {
  return std::to_string(caller.pid) + " " + std::to_string(caller.startTime);
}

std::optional<Caller> ReadCaller(std::string_view text) {
  std::vector<std::string_view> words = SplitWords(text);
  if (words.size() != 2) return std::nullopt;
  auto pid = ReadProtocolNumber(words[0]);
  auto startTime = ReadStartTime(words[1]);
  if (!pid || *pid == 0 || *pid > INT_MAX || !startTime) return std::nullopt;
  return Caller{static_cast<int>(*pid), *startTime};
}

bool HangUpWhenCallerEnds(const Caller& caller) {
  if (caller.pid <= 0) return false;
  // Called through syscall(): glibc 2.36 declares the wrapper without C linkage for C++.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, caller.pid, 0));
  // Opened first, checked after: once the descriptor is open it names the process that had
  // the PID then, so a matching start time proves it is the caller.
  if (pidfd < 0 || !IsRunning(caller.pid, caller.startTime)) {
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

bool NameParentAsRequester() {
  const int parent = ::getppid();
  auto requester = CallerOf(parent);
  // Checked again after reading: a parent that ended in between left this process to another.
  if (!requester || ::getppid() != parent) return false;
  return ::setenv(kRequesterVariable, CallerText(*requester).c_str(), 1) == 0;
}

std::optional<Caller> NamedRequester() {
  const char* named = std::getenv(kRequesterVariable);
  if (named == nullptr) return std::nullopt;
  return ReadCaller(named);
}

}  // namespace platform::ras_host
