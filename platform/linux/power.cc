#include "platform/power.h"

#include <string>

#include "child_process.h"
#include "platform/fs.h"
#include "platform/places.h"

namespace platform::power {
namespace {

// The login manager's own method, through the bus tool that ships with it: no shell, fixed
// arguments. A host without logind (or without the tool) answers false.
bool AskLogindToReboot() {
  linux_host::ChildRequest request;
  request.program = "busctl";
  request.arguments = {"call", "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                       "Reboot", "b", "false"};
  request.output = linux_host::ChildOutput::Inherit;
  linux_host::Child child = linux_host::StartChild(request);
  return child.started() && linux_host::WaitChild(child.pid) == 0;
}

}  // namespace

bool RequestRestart() {
  const std::string log = places::PowerLogOverride();
  if (!log.empty()) return fs::AppendToFile(log, "restart\n");
  return AskLogindToReboot();
}

}  // namespace platform::power
