#include "ras/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "file_io.h"

extern char** environ;

namespace platform::ras_host {
namespace {

void CloseIfOpen(int fd) {
  if (fd >= 0) ::close(fd);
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

// The child starts with no signal blocked and the terminating signals at their defaults,
// whatever the caller ignores or blocks.
bool PrepareSignals(posix_spawnattr_t& attributes, bool ownSession) {
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&defaults, signal);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (ownSession) flags |= POSIX_SPAWN_SETSID;
  return ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
         ::posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
         ::posix_spawnattr_setflags(&attributes, flags) == 0;
}

}  // namespace

std::optional<Child> StartChild(const ChildRequest& request) {
  if (request.input.size() > kMaxChildInput) return std::nullopt;

  // The input goes into the pipe before the child exists: a child that dies at once can
  // then never leave a write without a reader (and its SIGPIPE) to this process.
  int input[2];
  if (::pipe2(input, O_CLOEXEC) != 0) return std::nullopt;
  bool written = linux_host::WriteAll(input[1], request.input);
  ::close(input[1]);
  if (!written) {
    ::close(input[0]);
    return std::nullopt;
  }

  int childOutput = -1;
  int ourOutput = -1;
  if (!request.outputFile.empty()) {
    childOutput = ::open(request.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  } else {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) == 0) {
      ourOutput = output[0];
      childOutput = output[1];
    }
  }
  if (childOutput < 0) {
    ::close(input[0]);
    return std::nullopt;
  }

  std::vector<std::string> arguments{request.program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  pid_t pid = -1;
  bool ready = ::posix_spawn_file_actions_adddup2(&setup.actions, input[0], STDIN_FILENO) == 0 &&
               ::posix_spawn_file_actions_adddup2(&setup.actions, childOutput, STDOUT_FILENO) == 0 &&
               ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1) == 0 &&
               PrepareSignals(setup.attributes, request.ownSession);
  bool started = ready && ::posix_spawn(&pid, request.program.c_str(), &setup.actions,
                                        &setup.attributes, argv.data(), environ) == 0;
  ::close(input[0]);
  ::close(childOutput);
  if (!started) {
    CloseIfOpen(ourOutput);
    return std::nullopt;
  }
  return Child{pid, ourOutput};
}

int WaitChild(int pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace platform::ras_host
