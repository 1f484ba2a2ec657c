#include "platform/power.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "platform/fs.h"
#include "platform/places.h"

extern char** environ;

namespace platform::power {
namespace {

// The login manager's own method, through the bus tool that ships with it: no shell, fixed
// arguments. A host without logind (or without the tool) answers false.
bool AskLogindToReboot() {
  const char* argv[] = {"busctl",   "call",   "org.freedesktop.login1",         "/org/freedesktop/login1",
                        "org.freedesktop.login1.Manager", "Reboot", "b", "false", nullptr};
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool RequestRestart() {
  const std::string log = places::PowerLogOverride();
  if (!log.empty()) return fs::AppendToFile(log, "restart\n");
  return AskLogindToReboot();
}

}  // namespace platform::power
