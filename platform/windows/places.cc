// The system's places are its own on Windows: "C:\" is the system drive and the registry is
// the system's, so only the layer's own folders and the tests' overrides remain to be found.
// RegistryRoot and UserDirectory name hive files, which this host does not have.
#include "platform/places.h"

#include <cstdlib>

namespace platform::places {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string OwnOr(const char* variable, std::string fallback) {
  std::string own = Environment(variable);
  return own.empty() ? fallback : own;
}

std::string ProgramData() { return OwnOr("ProgramData", DriveRoot() + "\\ProgramData"); }

}  // namespace

std::string SystemRoot() { return {}; }

std::string DriveRoot() { return OwnOr("KESTRO_DRIVE_ROOT", OwnOr("SystemDrive", "C:")); }

std::string StateDirectory() { return OwnOr("KESTRO_STATE_DIR", ProgramData() + "\\Kestro"); }

std::string RuntimeDirectory() { return OwnOr("KESTRO_RUNTIME_DIR", ProgramData() + "\\Kestro\\run"); }

std::string InstallDirectoryOverride() { return Environment("KESTRO_INSTALL_DIR"); }

std::string DialerOverride() { return Environment("KESTRO_DIALER"); }

std::string BrowserLogOverride() { return Environment("KESTRO_BROWSER_LOG"); }

std::string PowerLogOverride() { return Environment("KESTRO_POWER_LOG"); }

}  // namespace platform::places
