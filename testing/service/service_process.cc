// kestro-service as a process of the reference service's own: started with its standard
// output on a pipe, which gives its port, and ended with SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "service_process.h"
#include "testing/reference_service.h"

extern char** environ;

namespace testing_support {
namespace {

constexpr int kStartLimitMs = 20000;

// The service's first line, "listening on 127.0.0.1:PORT"; 0 when it does not come.
int ReadAnnouncedPort(int fd) {
  std::string line;
  char c = 0;
  while (line.size() < 200) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, kStartLimitMs) <= 0) return 0;
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  return AnnouncedPort(line);
}

}  // namespace

ServiceProcess StartServiceProcess(const std::filesystem::path& fixtures, const std::filesystem::path& record,
                                   std::vector<std::string> launcher) {
  std::vector<std::string> arguments = std::move(launcher);
  arguments.insert(arguments.end(), {KESTRO_SERVICE_PATH, "--fixtures", fixtures.string()});
  if (!record.empty()) arguments.insert(arguments.end(), {"--record", record.string()});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  ServiceProcess service;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return service;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned == 0) {
    service.pid = pid;
    service.port = ReadAnnouncedPort(out[0]);
  }
  ::close(out[0]);
  return service;
}

void EndServiceProcess(int pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace testing_support
