/*
 * Runs an outside program to its end without a shell, so each argument reaches it exactly as
 * given, and gathers its standard output and exit status. Run spawns the child writing to a pipe,
 * ReadToEnd drains that pipe, and WaitFor then reaps the child. A failure to start gives status -1
 * and empty output.
 */
#include "netns/programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace testing_support::netns_programs {
namespace {

// Closes what it holds when it goes out of scope.
class SpawnActions {
 public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  posix_spawn_file_actions_t actions;
};

std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

// Folds both endings into one number: exit code 2 gives 2, death by signal 9 gives 137.
int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::string IpProgram() {
  for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return {};
}

std::vector<std::string> SplitOnBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = text.find_first_not_of(" \t");
  while (start != std::string::npos) {
    std::size_t end = text.find_first_of(" \t", start);
    // For the last word `end` can be npos: substr then takes the rest, and the next search finds
    // nothing, which ends the loop.
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(" \t", end);
  }
  return words;
}

ProgramResult Run(const std::string& program, const std::vector<std::string>& arguments) {
  ProgramResult result;
  if (program.empty()) return result;
  int output[2];
  // Close-on-exec keeps both ends out of children that other threads spawn meanwhile, which would
  // delay end of file; the child's dup2 copy lacks the flag.
  if (::pipe2(output, O_CLOEXEC) != 0) return result;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  SpawnActions setup;
  pid_t pid = -1;
  bool started = ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_adddup2(&setup.actions, output[1], STDOUT_FILENO) == 0 &&
                 ::posix_spawn(&pid, program.c_str(), &setup.actions, nullptr, argv.data(), environ) == 0;
  ::close(output[1]);
  // Read before waiting: a child that fills the pipe blocks until it is drained, so waiting first
  // could hang both.
  if (started) result.output = ReadToEnd(output[0]);
  ::close(output[0]);
  if (started) result.status = WaitFor(pid);
  return result;
}

}  // namespace testing_support::netns_programs
