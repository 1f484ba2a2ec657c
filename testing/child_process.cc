#include "testing/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "child_process.h"

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// As a shell answers for a program it cannot start.
constexpr ChildEnd kNeverStarted{false, 127};

// The caller's environment with `extra` laid over it, as "NAME=value" texts.
std::vector<std::string> MergedEnvironment(const ChildProcess::Environment& extra) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const auto& [extraName, value] : extra) replaced = replaced || extraName == name;
    // An inherited variable that `extra` also names is left out here, so the child sees that name
    // once, with the value from `extra`.
    if (!replaced) merged.push_back(text);
  }
  for (const auto& [name, value] : extra) merged.push_back(name + "=" + value);
  return merged;
}

ChildEnd EndFromStatus(int status) {
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WEXITSTATUS(status)};
}

// The fields of /proc/<pid>/stat after the command's closing parenthesis, numbered as proc(5)
// numbers them (the first one is field 3).
std::vector<std::string> StatFields(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may itself hold spaces and parentheses, so only the last ')' reliably ends
  // it.
  const std::size_t close = text.rfind(')');
  // Three empty entries make the index equal to the field number: the first field read lands at 3,
  // utime at 14 and stime at 15.
  std::vector<std::string> fields{"", "", ""};
  if (close == std::string::npos) return {};
  std::istringstream rest(text.substr(close + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

std::string ChildEnd::Describe() const {
  return signalled ? "ended by signal " + std::to_string(code) : "ended with status " + std::to_string(code);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) : ChildProcess(argv, Options{}) {}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
  if (argv.empty()) {
    error_ = "no program named";
    return;
  }
  platform::linux_host::ChildRequest request;
  request.program = argv[0];
  request.arguments.assign(argv.begin() + 1, argv.end());
  using platform::linux_host::ChildOutput;
  request.output = options.pipeStdout            ? ChildOutput::Pipe
                   : options.stdoutPath.empty() ? ChildOutput::Inherit
                                                : ChildOutput::File;
  request.outputFile = options.stdoutPath;
  request.errors = options.stderrPath.empty() ? ChildOutput::Inherit : ChildOutput::File;
  request.errorFile = options.stderrPath;
  request.environment = MergedEnvironment(options.environment);
  const platform::linux_host::Child child = platform::linux_host::StartChild(request);
  if (!child.started()) {
    error_ = argv[0] + ": " + std::strerror(child.error);
    return;
  }
  pid_ = child.pid;
  stdoutPipe_ = child.output;
}

ChildProcess::~ChildProcess() { Release(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

// The child this object held is killed first. The source is left with -1 for process and pipe, so
// its destructor neither kills the moved child nor closes the moved descriptor.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Release();
    pid_ = std::exchange(other.pid_, -1);
    stdoutPipe_ = std::exchange(other.stdoutPipe_, -1);
    end_ = std::exchange(other.end_, std::nullopt);
    error_ = std::move(other.error_);
  }
  return *this;
}

void ChildProcess::Release() {
  // Kill also waits for the child, so no zombie is left behind.
  if (started() && !end_) Kill();
  if (stdoutPipe_ >= 0) ::close(stdoutPipe_);
  stdoutPipe_ = -1;
  pid_ = -1;
}

std::optional<ChildEnd> ChildProcess::Reap(bool block) {
  if (end_ || !started()) return end_;
  std::optional<int> status = platform::linux_host::ReapChild(pid_, block);
  // Reaped by someone else (-1): it has ended, how is lost.
  if (status) end_ = *status == -1 ? ChildEnd{false, -1} : EndFromStatus(*status);
  return end_;
}

std::optional<ChildEnd> ChildProcess::Poll() { return Reap(false); }

std::optional<ChildEnd> ChildProcess::WaitFor(int limitMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    // The child is checked before the clock, so a limit of 0 still notices one that has already
    // ended.
    if (std::optional<ChildEnd> end = Reap(false)) return end;
    if (!started() || Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

ChildEnd ChildProcess::Wait() {
  if (!started()) return kNeverStarted;
  // A blocking Reap returns only after setting end_, either from the status or through ECHILD, so
  // there is a value to dereference.
  return *Reap(true);
}

// Sends SIGTERM, allows up to 30 seconds for the child to end, then falls back to SIGKILL. The
// Reap before the signal keeps it from going to an id that has already been collected.
ChildEnd ChildProcess::Terminate() {
  if (!started()) return kNeverStarted;
  if (!Reap(false)) ::kill(pid_, SIGTERM);
  if (std::optional<ChildEnd> end = WaitFor(30000)) return *end;
  return Kill();
}

ChildEnd ChildProcess::Kill() {
  if (!started()) return kNeverStarted;
  if (!Reap(false)) ::kill(pid_, SIGKILL);
  return *Reap(true);
}

// Returns everything read during this call, whether `done` was satisfied, the limit passed, the
// output ended or a read failed; the caller has to check which. Text that arrived in the same read
// after the part `done` looked for is returned too and is not kept for a later call.
std::string ChildProcess::ReadStdoutUntil(const std::function<bool(const std::string&)>& done,
                                          int limitMs) {
  std::string said;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  while (stdoutPipe_ >= 0 && !done(said)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The remainder is cut to whole milliseconds, so less than one millisecond left counts as time
    // up.
    if (left.count() <= 0) break;
    pollfd ready{stdoutPipe_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    char buffer[256];
    const ssize_t got = ::read(stdoutPipe_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    said.append(buffer, static_cast<std::size_t>(got));
  }
  return said;
}

long ChildProcess::CpuTimeMs() const {
  if (!started() || end_) return 0;
  const std::vector<std::string> fields = StatFields(pid_);
  if (fields.size() <= 15) return 0;
  const long ticks = std::stol(fields[14]) + std::stol(fields[15]);  // utime + stime
  // Multiplying first keeps the fraction of a second: at 100 ticks per second, 12 + 3 ticks give
  // 15 * 1000 / 100 = 150 ms.
  return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

long ChildProcess::PeakResidentKb() const {
  if (!started() || end_) return 0;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    // stol skips the blanks after the colon and stops before the unit, so "VmHWM:   5120 kB" gives
    // 5120.
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return 0;
}

ChildEnd RunToEnd(const std::vector<std::string>& argv, const ChildProcess::Options& options,
                  int limitMs) {
  ChildProcess child(argv, options);
  if (!child.started()) return kNeverStarted;
  if (std::optional<ChildEnd> end = child.WaitFor(limitMs)) return *end;
  // A child that outlasts the limit is reported as ended by SIGKILL, unless it ended by itself
  // just before the signal.
  return child.Kill();
}

}  // namespace testing_support
