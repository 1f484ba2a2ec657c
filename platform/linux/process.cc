#include "platform/process.h"

#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

#include "child_process.h"
#include "file_io.h"
#include "host_path.h"
#include "platform/fs.h"
#include "process_resolve.h"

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

// Runs beside every started program, so that Start need not wait: hands the program its
// input, then reaps it when it ends, so no zombie stays behind.
void Watch(std::future<linux_host::Child> started, std::string input) {
  // A program that exits without reading its input closes the pipe: the write then fails
  // with EPIPE instead of raising SIGPIPE, which would end this whole process. The signal
  // is blocked for this thread only and dies with it.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

  linux_host::Child child = started.get();
  if (child.input >= 0) {
    linux_host::WriteAll(child.input, input);
    ::close(child.input);
  }
  if (child.started()) linux_host::WaitChild(child.pid);
}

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

  // The watcher exists before the program does, so a started program is always reaped.
  std::promise<linux_host::Child> started;
  try {
    std::thread(Watch, started.get_future(), request.input).detach();
  } catch (const std::system_error&) {
    return kAccessDenied;  // no thread to watch it: the program is not started
  }

  linux_host::ChildRequest child;
  child.program = std::move(program);
  child.arguments = std::move(arguments);
  child.feedInput = !request.input.empty();
  child.output = linux_host::ChildOutput::Inherit;
  linux_host::Child launched = linux_host::StartChild(child);
  started.set_value(launched);  // the watcher closes the input's write end
  return launched.started() ? kSuccess : ErrorOfSpawn(launched.error);
}

bool IsWow64Process() {
  if constexpr (sizeof(void*) != 4) return false;
  struct utsname host {};
  if (::uname(&host) != 0) return false;
  return std::strcmp(host.machine, "x86_64") == 0 || std::strcmp(host.machine, "aarch64") == 0;
}

}  // namespace platform::process
