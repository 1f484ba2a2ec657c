// The client's values under the uninstall key of HKEY_LOCAL_MACHINE: "setlnk" in the key,
// "open" (the restore request) in its subkey "Status".
#pragma once

#include <string>
#include <string_view>

namespace core {

inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestro2.30";
inline constexpr const char* kStatusKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestro2.30\\Status";

// The string value; when it is missing the key is created and `fallback` stored and answered.
std::string ReadMachineValue(std::string_view key, std::string_view name, std::string_view fallback);
// Stores the value, creating the key; a failure is ignored.
void WriteMachineValue(std::string_view key, std::string_view name, std::string_view value);

}  // namespace core
