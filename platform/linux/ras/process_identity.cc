/*
 * Identifies a process by its PID together with the start time that /proc reports, and signals it
 * only when both still match. The two queries and the termination share one parser, so they agree
 * on what counts as the same process. A failure to read or parse gives an empty result, which the
 * callers turn into "no start time" or "not running".
 */
#include "ras/process_identity.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace platform::ras_host {
namespace {

struct ProcessStat {
  char state = '?';
  std::uint64_t startTime = 0;
};

// /proc/PID/stat: "PID (COMMAND) STATE ..." where COMMAND may hold blanks and brackets, so
// the fields are counted from the last ')'. The state is field 3 and the start time field 22.
std::optional<ProcessStat> ReadStat(int pid) {
  if (pid <= 0) return std::nullopt;
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[1024];
  ssize_t got;
  do {
    got = ::read(fd, buffer, sizeof buffer - 1);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got <= 0) return std::nullopt;
  std::string_view text(buffer, static_cast<std::size_t>(got));
  // For "7 (a) b) S 1" the last bracket leaves " S 1"; searching from the front would cut inside
  // the command and shift the fields after it.
  std::size_t close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  text.remove_prefix(close + 1);

  ProcessStat stat;
  constexpr int kStateField = 3;
  constexpr int kStartTimeField = 22;
  int field = kStateField;
  while (!text.empty() && field <= kStartTimeField) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) break;
    text.remove_prefix(begin);
    std::size_t end = text.find(' ');
    std::string_view value = text.substr(0, end);
    // The scan enters here at field 3, and value cannot be empty because leading blanks were just
    // dropped.
    if (field == kStateField) stat.state = value.front();
    if (field == kStartTimeField) {
      for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        stat.startTime = stat.startTime * 10 + static_cast<std::uint64_t>(c - '0');
      }
      return stat;
    }
    ++field;
    text.remove_prefix(value.size());
  }
  return std::nullopt;
}

bool HasEnded(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

}  // namespace

std::optional<std::uint64_t> ProcessStartTime(int pid) {
  auto stat = ReadStat(pid);
  if (!stat) return std::nullopt;
  return stat->startTime;
}

// An ended process that its parent has not reaped still has a stat file, so the start time alone
// would report it as running.
bool IsRunning(int pid, std::uint64_t startTime) {
  auto stat = ReadStat(pid);
  return stat && stat->startTime == startTime && !HasEnded(stat->state);
}

bool TerminateIfSame(int pid, std::uint64_t startTime) {
  if (pid <= 0) return false;
  // Called through syscall(): glibc 2.36 declares the wrappers without C linkage for C++.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return false;
  // The descriptor already refers to one process, so a match found now also holds for the process
  // that gets the signal. Checking before opening would leave a gap for the PID to change owner.
  bool sent = IsRunning(pid, startTime) && ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0;
  ::close(pidfd);
  return sent;
}

}  // namespace platform::ras_host
