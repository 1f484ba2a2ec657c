/*
 * Starts a program with posix_spawnp and follows it to its end, with its output optionally sent to
 * a pipe or to files. Reap is the one place that collects the child's status; it stores the result
 * in end_, and the waiting, terminating and killing methods are built on it. Once end_ is set the
 * process id is no longer signalled or waited for, because the system may give it to another
 * process. Destroying a ChildProcess, or assigning over it, kills a child that is still running.
 * The CPU and memory figures come from /proc and can be read only until the end is recorded.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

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

// The pointers refer into `texts`, so that vector must outlive them and stay unchanged until the
// spawn call returns. The closing null marks the end of the list, as the exec family requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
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
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  int pipe[2] = {-1, -1};
  if (options.pipeStdout) {
    // Both ends close on exec, so the child keeps only the copy that dup2 puts on its standard
    // output, which does not carry the flag.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
      error_ = std::string("no pipe: ") + std::strerror(errno);
      ::posix_spawn_file_actions_destroy(&actions);
      return;
    }
    ::posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  } else if (!options.stdoutPath.empty()) {
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.stdoutPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (!options.stderrPath.empty()) {
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.stderrPath.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  // The child starts with no signal blocked and the usual dispositions, whatever the test
  // runner's threads changed.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // A signal ignored by the parent stays ignored across exec, so these have to be put back to
  // their default explicitly.
  for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGCHLD}) sigaddset(&defaults, signal);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // The spawn call takes pointers to non-const characters, so it gets copies rather than the
  // caller's strings.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = MergedEnvironment(options.environment);
  std::vector<char*> argumentPointers = Pointers(arguments);
  std::vector<char*> environmentPointers = Pointers(environment);
  pid_t pid = -1;
  // The call returns the error number itself, so `failed` and not errno goes to strerror below.
  const int failed = ::posix_spawnp(&pid, arguments[0].c_str(), &actions, &attributes, argumentPointers.data(),
                                    environmentPointers.data());
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its write end; if it stayed open, ReadStdoutUntil would never see end of
  // file after the child closed its output.
  if (pipe[1] >= 0) ::close(pipe[1]);
  if (failed != 0) {
    error_ = argv[0] + ": " + std::strerror(failed);
    if (pipe[0] >= 0) ::close(pipe[0]);
    return;
  }
  pid_ = pid;
  stdoutPipe_ = pipe[0];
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

// Returns the recorded end, or nothing while the child runs and `block` is false (waitpid then
// gives 0). Later calls answer from end_ without asking the system again.
std::optional<ChildEnd> ChildProcess::Reap(bool block) {
  if (end_ || !started()) return end_;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == pid_) end_ = EndFromStatus(status);
  // Reaped by someone else: it has ended, how is lost.
  if (got < 0 && errno == ECHILD) end_ = ChildEnd{false, -1};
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
