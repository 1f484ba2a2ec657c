// Private-profile files (INI): sections of key=value lines, read and written by name.
// Section and key names are compared without regard to ASCII case. Every call reads the
// file from disk; a write replaces the whole file through a temporary file and a rename
// under an advisory lock, so writers in any thread or process lose no update and a reader
// never sees a half-written file. Paths are ANSI and may use '\' or '/'. Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::profile {

// The value of `key` in `section`, without blanks around it and without one pair of
// enclosing quotes; `fallback` (trailing blanks removed) when the file, the section or the
// key is missing.
std::string ReadString(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view fallback);

// The value read as a decimal number (leading digits, 0 when none); `fallback` when the
// key is missing.
int ReadInt(std::string_view file, std::string_view section, std::string_view key, int fallback);

// Stores `value` under `key` in `section`, creating the file, the section (at the end) and
// the key (at the end of its section) as needed; every other line stays as it was.
// False when the file cannot be written (read-only, no rights, missing folder, or a
// section, key or value that holds a line break).
bool WriteString(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view value);

// As WriteString, but only when `stillWanted` answers true. It is asked under the lock the
// write holds, so no other write of the file, from any thread or process, comes between its
// answer and this write. False when it answered false (nothing is written) or the write
// failed.
bool WriteStringIf(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value, const std::function<bool()>& stillWanted);

}  // namespace platform::profile
