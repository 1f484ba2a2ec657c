#include "platform/elevation.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/process.h"

namespace platform::elevation {
namespace {

constexpr const char* kPkexec = "/usr/bin/pkexec";

// pkexec starts the program with a clean environment: these reach it through env(1), so that
// the elevated copy shows its windows and its tray icon on the user's desktop, and finds the
// user's folders.
constexpr const char* kPassedOn[] = {"DISPLAY",         "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                     "DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                     "LANG"};

std::string RunningProgramPath() {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

bool IsElevated() { return ::geteuid() == 0; }

Relaunch RelaunchElevated() {
  const std::string program = RunningProgramPath();
  if (program.empty() || ::access(kPkexec, X_OK) != 0) return Relaunch::Unavailable;
  std::string parameters = "/usr/bin/env";
  for (const char* name : kPassedOn) {
    if (const char* value = std::getenv(name)) {
      parameters += " " + process::QuoteArgument(std::string(name) + "=" + value);
    }
  }
  parameters += " " + process::QuoteArgument(program);
  process::StartRequest request;
  request.program = kPkexec;
  request.parameters = parameters;
  request.show = process::Show::Normal;
  return process::Start(request) == process::kSuccess ? Relaunch::Started : Relaunch::Unavailable;
}

}  // namespace platform::elevation
