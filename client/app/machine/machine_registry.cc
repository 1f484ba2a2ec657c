#include "machine/machine_registry.h"

#include "platform/registry.h"

namespace core {

using platform::registry::Hive;

std::string ReadMachineValue(std::string_view key, std::string_view name, std::string_view fallback) {
  std::string value;
  if (platform::registry::ReadString(Hive::LocalMachine, key, name, value) == platform::registry::kSuccess) {
    return value;
  }
  platform::registry::WriteString(Hive::LocalMachine, key, name, fallback);
  return std::string(fallback);
}

void WriteMachineValue(std::string_view key, std::string_view name, std::string_view value) {
  platform::registry::WriteString(Hive::LocalMachine, key, name, value);
}

}  // namespace core
