// The registry: keys in two hives, holding string and number values. Key paths are
// '\'-separated and compared without regard to ASCII case, like value names. Each hive is one
// file (HKLM under the registry root, HKCU in the user's folder), rewritten whole under a lock
// as profile files are, so writers in any thread or process lose nothing. Thread-safe.
// Results are the system's error numbers: 0 success, 2 missing key or value, 5 no rights,
// 13 a value of the other type, 87 a key path, value name or string holding a line break
// (refused, since the hive is a text file of lines).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

enum class Hive { LocalMachine, CurrentUser };

inline constexpr long kSuccess = 0;
inline constexpr long kNotFound = 2;
inline constexpr long kAccessDenied = 5;
inline constexpr long kInvalidData = 13;
inline constexpr long kInvalidParameter = 87;

// Creates the key and every missing key above it.
long CreateKey(Hive hive, std::string_view key);
bool KeyExists(Hive hive, std::string_view key);

// Reading never creates anything; a missing key or value answers kNotFound.
long ReadString(Hive hive, std::string_view key, std::string_view name, std::string& value);
long ReadDword(Hive hive, std::string_view key, std::string_view name, std::uint32_t& value);

// Writing creates the key as needed.
long WriteString(Hive hive, std::string_view key, std::string_view name, std::string_view value);
long WriteDword(Hive hive, std::string_view key, std::string_view name, std::uint32_t value);

long DeleteValue(Hive hive, std::string_view key, std::string_view name);

// The names of the key's direct subkeys, in the order the host keeps them: the order they
// were created on Linux, by name on Windows (nothing relies on either).
std::vector<std::string> Subkeys(Hive hive, std::string_view key);

// What tells one state of a hive from the next, for a thread that watches a value: it reads
// the value again only when the version moved. Every write, by any thread or process, gives
// a new version; two versions are only ever compared. All zero while the hive does not exist.
// Costs a file status, not a read.
struct Version {
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t changedNanoseconds = 0;
  bool operator==(const Version&) const = default;
};
Version VersionOf(Hive hive);

}  // namespace platform::registry
