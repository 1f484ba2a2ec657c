#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

#include "host_path.h"
#include "platform/fs.h"
#include "process_resolve.h"

extern char** environ;

namespace platform::process {
namespace {

// The calling module's folder, the running program's, then PATH.
std::string ResolveProgram(std::string_view systemName) {
  std::vector<std::string> folders{linux_host::HostPath(fs::InstallDirectory()),
                                   linux_host::RunningProgramFolder()};
  for (std::string& folder : linux_host::SearchPathFolders()) folders.push_back(std::move(folder));
  return linux_host::FindExecutable(linux_host::HostProgramName(systemName), folders);
}

long ErrorOfSpawn(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENOEXEC:
    case ELOOP:
    case ENAMETOOLONG:
      return kFileNotFound;
    default:
      return kAccessDenied;
  }
}

void CloseIfOpen(int fd) {
  if (fd >= 0) ::close(fd);
}

// Runs beside every started program, so that Start need not wait: hands the program its
// input, then reaps it when it ends, so no zombie stays behind.
void Watch(std::future<pid_t> started, int inputFd, std::string input) {
  // A program that exits without reading its input closes the pipe: the write then fails
  // with EPIPE instead of raising SIGPIPE, which would end this whole process. The signal
  // is blocked for this thread only and dies with it.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

  pid_t pid = started.get();
  if (pid > 0 && inputFd >= 0) {
    std::string_view rest = input;
    while (!rest.empty()) {
      ssize_t written = ::write(inputFd, rest.data(), rest.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      rest.remove_prefix(static_cast<size_t>(written));
    }
  }
  CloseIfOpen(inputFd);
  if (pid <= 0) return;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// The child's standard input: the pipe's read end, or /dev/null when there is no input.
// Every descriptor above the standard three is closed in the child, so nothing the
// process holds open (its own, or another module's without O_CLOEXEC) leaks into it.
class SpawnSetup {
 public:
  explicit SpawnSetup(int inputFd) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    if (inputFd >= 0) {
      posix_spawn_file_actions_adddup2(&actions_, inputFd, STDIN_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    // The program starts with no signal blocked and every signal at its default, whatever
    // this process ignores (SIGPIPE, often) or blocks.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

long Start(const StartRequest& request) {
  // The administrator is root here; anyone else's elevation is refused, as a declined
  // consent prompt would be. Root runs "runas" like "open".
  if (request.verb == Verb::RunAs && ::geteuid() != 0) return kCancelled;
  // request.show has nothing to act on: the programs started are console programs, which
  // have no console window on this host, and a windowed program shows itself.

  std::string program = ResolveProgram(request.program);
  if (program.empty()) return kFileNotFound;

  // The arguments stay ANSI bytes: the programs started are the system's own stand-ins,
  // which read ANSI as the system's programs do. Only the program's path is the host's.
  std::vector<std::string> arguments = SplitCommandLine(request.parameters);
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  if (!request.input.empty() && ::pipe2(pipeFds, O_CLOEXEC) != 0) return kAccessDenied;
  int readEnd = pipeFds[0];
  int writeEnd = pipeFds[1];

  // The watcher exists before the program does, so a started program is always reaped.
  std::promise<pid_t> started;
  try {
    std::thread(Watch, started.get_future(), writeEnd, request.input).detach();
  } catch (const std::system_error&) {
    CloseIfOpen(readEnd);
    CloseIfOpen(writeEnd);
    return kAccessDenied;  // no thread to watch it: the program is not started
  }

  pid_t pid = -1;
  int error = 0;
  {
    SpawnSetup setup(readEnd);
    error = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(), argv.data(), environ);
  }
  CloseIfOpen(readEnd);
  started.set_value(error == 0 ? pid : -1);  // the watcher closes the write end
  return error == 0 ? kSuccess : ErrorOfSpawn(error);
}

bool IsWow64Process() {
  if constexpr (sizeof(void*) != 4) return false;
  struct utsname host {};
  if (::uname(&host) != 0) return false;
  return std::strcmp(host.machine, "x86_64") == 0 || std::strcmp(host.machine, "aarch64") == 0;
}

}  // namespace platform::process
