#include "child_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "file_io.h"

extern char** environ;

namespace platform::linux_host {
namespace {

void CloseIfOpen(int fd) {
  if (fd >= 0) ::close(fd);
}

// The descriptors the child's standard streams come from, opened by the caller; closed when
// it goes (the child holds its own copies by then).
struct Streams {
  Streams() = default;
  Streams(const Streams&) = delete;
  Streams& operator=(const Streams&) = delete;
  ~Streams() {
    for (int fd : {input, output, errors, ourOutput, ourInput}) CloseIfOpen(fd);
  }
  int input = -1;
  int output = -1;
  int errors = -1;
  int ourOutput = -1;  // handed to the caller on success
  int ourInput = -1;   // likewise
};

int OpenNull(int flags) { return ::open("/dev/null", flags | O_CLOEXEC); }

// The descriptor a standard output or error stream is written to; -1 for the caller's own.
// False when it cannot be opened.
bool OpenOutput(ChildOutput kind, const std::string& file, int& childEnd, int* ourEnd) {
  switch (kind) {
    case ChildOutput::Inherit:
      return true;
    case ChildOutput::Null:
      childEnd = OpenNull(O_WRONLY);
      break;
    case ChildOutput::File:
      childEnd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      break;
    case ChildOutput::Pipe: {
      int ends[2];
      if (ourEnd == nullptr || ::pipe2(ends, O_CLOEXEC) != 0) return false;
      *ourEnd = ends[0];
      childEnd = ends[1];
      break;
    }
  }
  return childEnd >= 0;
}

// The input goes into the pipe before the child exists: a child that dies at once can then
// never leave a write without a reader (and its SIGPIPE) to this process.
bool OpenInput(const ChildRequest& request, int& childEnd, int& ourEnd) {
  const std::string& input = request.input;
  if (request.feedInput) {
    int ends[2];
    if (!input.empty() || ::pipe2(ends, O_CLOEXEC) != 0) return false;
    childEnd = ends[0];
    ourEnd = ends[1];
    return true;
  }
  if (input.empty()) {
    childEnd = OpenNull(O_RDONLY);
    return childEnd >= 0;
  }
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  bool written = WriteAll(ends[1], input);
  ::close(ends[1]);
  if (!written) {
    ::close(ends[0]);
    return false;
  }
  childEnd = ends[0];
  return true;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Closes what it holds when it goes out of scope.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

int Spawn(const ChildRequest& request, const Streams& streams, char* const argv[], char* const envp[]) {
  SpawnSetup setup;
  bool ready = ::posix_spawn_file_actions_adddup2(&setup.actions, streams.input, STDIN_FILENO) == 0;
  if (streams.output >= 0) ready = ready && ::posix_spawn_file_actions_adddup2(&setup.actions, streams.output, STDOUT_FILENO) == 0;
  if (streams.errors >= 0) ready = ready && ::posix_spawn_file_actions_adddup2(&setup.actions, streams.errors, STDERR_FILENO) == 0;
  ready = ready && ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1) == 0;
  // The child starts with no signal blocked and every signal at its default, whatever this
  // process ignores (SIGPIPE, often) or blocks.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (request.ownSession) flags |= POSIX_SPAWN_SETSID;
  ready = ready && ::posix_spawnattr_setsigmask(&setup.attributes, &none) == 0 &&
          ::posix_spawnattr_setsigdefault(&setup.attributes, &all) == 0 &&
          ::posix_spawnattr_setflags(&setup.attributes, flags) == 0;
  if (!ready) return -EINVAL;
  pid_t pid = -1;
  const bool onPath = request.program.find('/') == std::string::npos;
  int error = onPath ? ::posix_spawnp(&pid, request.program.c_str(), &setup.actions, &setup.attributes, argv, envp)
                     : ::posix_spawn(&pid, request.program.c_str(), &setup.actions, &setup.attributes, argv, envp);
  return error == 0 ? pid : -error;
}

// The confined child's part, between fork and exec: system calls only, on prepared data.
[[noreturn]] void BecomeConfined(const ChildRequest& request, const Streams& streams, char* const argv[],
                                 char* const envp[]) {
  if (request.endWithCaller) ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (request.networkNamespace >= 0 && ::setns(request.networkNamespace, CLONE_NEWNET) != 0) ::_exit(126);
  if (!request.privateBinds.empty()) {
    // Private propagation first, or the bind mounts would show in the caller's namespace.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(126);
    for (const auto& [folder, target] : request.privateBinds) {
      if (::mount(folder.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) ::_exit(126);
    }
  }
  if (::dup2(streams.input, STDIN_FILENO) < 0) ::_exit(126);
  if (streams.output >= 0 && ::dup2(streams.output, STDOUT_FILENO) < 0) ::_exit(126);
  if (streams.errors >= 0 && ::dup2(streams.errors, STDERR_FILENO) < 0) ::_exit(126);
  ::close_range(STDERR_FILENO + 1, ~0U, 0);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (request.ownSession) ::setsid();
  ::execve(request.program.c_str(), argv, envp);
  ::_exit(127);
}

bool Confined(const ChildRequest& request) {
  return request.endWithCaller || request.networkNamespace >= 0 || !request.privateBinds.empty();
}

}  // namespace

Child StartChild(const ChildRequest& request) {
  Child child;
  if (request.input.size() > kMaxChildInput) {
    child.error = E2BIG;
    return child;
  }
  Streams streams;
  if (!OpenInput(request, streams.input, streams.ourInput) ||
      !OpenOutput(request.output, request.outputFile, streams.output, &streams.ourOutput) ||
      !OpenOutput(request.errors, request.errorFile, streams.errors, nullptr)) {
    child.error = errno != 0 ? errno : EINVAL;
    return child;
  }

  std::vector<std::string> arguments{request.program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv = Pointers(arguments);
  std::vector<std::string> environment = request.environment.value_or(std::vector<std::string>{});
  std::vector<char*> envp = Pointers(environment);
  char* const* childEnvironment = request.environment ? envp.data() : environ;

  int pid = -1;
  if (Confined(request)) {
    // A confined child must name its program: a search of PATH is no system call.
    if (request.program.find('/') == std::string::npos) {
      child.error = ENOENT;
      return child;
    }
    pid = ::fork();
    if (pid == 0) BecomeConfined(request, streams, argv.data(), childEnvironment);
    if (pid < 0) pid = -errno;
  } else {
    pid = Spawn(request, streams, argv.data(), childEnvironment);
  }
  if (pid < 0) {
    child.error = -pid;
    return child;
  }
  child.pid = pid;
  child.output = std::exchange(streams.ourOutput, -1);
  child.input = std::exchange(streams.ourInput, -1);
  return child;
}

std::optional<int> ReapChild(int pid, bool block) {
  int status = 0;
  for (;;) {
    pid_t got = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    if (got == pid) return status;
    if (got == 0) return std::nullopt;
    if (errno != EINTR) return -1;
  }
}

int ShellStatus(int waitStatus) {
  if (waitStatus == -1) return -1;
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

int WaitChild(int pid) { return ShellStatus(ReapChild(pid, true).value_or(-1)); }

}  // namespace platform::linux_host
