/*
 * Works out the platform's folders and files from environment variables, read anew at each call,
 * so a changed variable takes effect at the next one. Paths pass through AnsiPath on the way out.
 */
#include "platform/places.h"

#include <cstdlib>

#include "host_path.h"

namespace platform::places {
namespace {

// Unset and empty variables look the same to callers; the null check matters because a std::string
// cannot be built from a null pointer.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A system-wide place: its own override, else the default under the system root.
std::string SystemPlace(const char* variable, const char* underRoot) {
  std::string own = Environment(variable);
  // An override is the whole path: the system root is not put before it.
  if (!own.empty()) return linux_host::AnsiPath(own);
  std::string root = Environment("KESTRO_SYSTEM_ROOT");
  while (!root.empty() && root.back() == '/') root.pop_back();
  // With the root "/tmp/t/" and "/run/kestro" this gives "/tmp/t/run/kestro"; a root of "/"
  // shrinks to nothing, leaving the plain default.
  return linux_host::AnsiPath(root + underRoot);
}

}  // namespace

std::string SystemRoot() {
  std::string root = Environment("KESTRO_SYSTEM_ROOT");
  while (!root.empty() && root.back() == '/') root.pop_back();
  return linux_host::AnsiPath(root);
}

std::string DriveRoot() { return SystemPlace("KESTRO_DRIVE_ROOT", "/var/lib/kestro/c"); }

std::string RegistryRoot() { return SystemPlace("KESTRO_REGISTRY_ROOT", "/var/lib/kestro/registry"); }

std::string StateDirectory() { return SystemPlace("KESTRO_STATE_DIR", "/var/lib/kestro"); }

std::string RuntimeDirectory() { return SystemPlace("KESTRO_RUNTIME_DIR", "/run/kestro"); }

// The system root plays no part here.
std::string UserDirectory() {
  std::string own = Environment("KESTRO_USER_DIR");
  if (!own.empty()) return linux_host::AnsiPath(own);
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = Environment("HOME") + "/.config";
  return linux_host::AnsiPath(config + "/kestro");
}

std::string InstallDirectoryOverride() { return linux_host::AnsiPath(Environment("KESTRO_INSTALL_DIR")); }

std::string DialerOverride() { return linux_host::AnsiPath(Environment("KESTRO_DIALER")); }

std::string BrowserLogOverride() { return linux_host::AnsiPath(Environment("KESTRO_BROWSER_LOG")); }

// RequestRestart appends to this file when the result is not empty, and asks logind otherwise.
std::string PowerLogOverride() { return linux_host::AnsiPath(Environment("KESTRO_POWER_LOG")); }

}  // namespace platform::places
