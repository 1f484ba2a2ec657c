#include "win10_probe.h"

#include <string>

#include "platform/process.h"
#include "platform/registry.h"

namespace engine {

bool ProbeWin10x64() {
  std::string version;
  // Only the first 512 bytes of the value were ever looked at; the first one decides.
  platform::registry::ReadString(platform::registry::Hive::LocalMachine,
                                 "SOFTWARE\\Microsoft\\Windows Desktop Search", "Version", version);
  return !version.empty() && version.front() == '1' && platform::process::IsWow64Process();
}

}  // namespace engine
