// cmd: the stand-in for the system's command interpreter, for the one form the system uses,
// "cmd.exe /c PROGRAM ARGUMENT...". PROGRAM ("rasdial", "X.exe") is looked for beside this
// program, then in PATH, and run directly with the arguments as given: the process facility
// has already split the command line, and no shell ever reads them. This program waits for
// PROGRAM and exits with its status (128 + N when signal N ended it; 127 when PROGRAM is
// not found). Redirections, pipes and command chaining are refused (status 1) rather than
// passed on as plain arguments, so that nothing seems to work that did not.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "process_resolve.h"

extern char** environ;

namespace {

namespace host = platform::linux_host;

constexpr int kFailed = 1;
constexpr int kNotFound = 127;

bool IsShellOperator(std::string_view argument) {
  for (std::string_view op : {">", ">>", "<", "|", "&", "&&", "||"}) {
    if (argument == op) return true;
  }
  return false;
}

bool IsRunSwitch(std::string_view argument) { return argument == "/c" || argument == "/C"; }

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || !IsRunSwitch(argv[1])) {
    std::fputs("usage: cmd /c PROGRAM [ARGUMENT...]  (runs PROGRAM directly, without a shell)\n", stderr);
    return kFailed;
  }
  for (int i = 2; i < argc; ++i) {
    if (IsShellOperator(argv[i])) {
      std::fprintf(stderr,
                   "cmd: \"%s\": redirection, pipes and command chaining are not supported; "
                   "nothing was run\n",
                   argv[i]);
      return kFailed;
    }
  }

  std::vector<std::string> folders{host::RunningProgramFolder()};
  for (std::string& folder : host::SearchPathFolders()) folders.push_back(std::move(folder));
  std::string program = host::FindExecutable(host::HostProgramName(argv[2]), folders);
  if (program.empty()) {
    std::fprintf(stderr,
                 "'%s' is not recognized as an internal or external command,\n"
                 "operable program or batch file.\n",
                 argv[2]);
    return kNotFound;
  }

  std::vector<char*> arguments{program.data()};
  for (int i = 3; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  pid_t pid = -1;
  int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments.data(), environ);
  if (error != 0) {
    std::fprintf(stderr, "cmd: cannot run %s: %s\n", program.c_str(), std::strerror(error));
    return error == ENOENT || error == ENOEXEC ? kNotFound : kFailed;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kFailed;
  }
  return StatusOf(status);
}
