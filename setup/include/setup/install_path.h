// The install folder the user chooses: the check of what is typed, and the folder picker's
// answer turned into an install folder.
#pragma once

#include <string>
#include <string_view>

namespace setup {

// The folder the product is installed in, under the folder the user picks.
inline constexpr const char* kProductFolder = "Kestro 3.0";

// The longest install folder the uninstaller handles (its 100-character field, less its end).
inline constexpr std::size_t kMaxInstallPath = 99;

// The path pattern (ECMAScript) for the drives `drives` (upper-case letters, at most 26): a
// drive letter of them in either case, a colon, and folder names separated by '\' or '/',
// with an optional separator at the end.
std::string InstallPathPattern(std::string_view drives);

enum class PathCheck { Valid, Invalid, TooLong };

// Checks `path` (ANSI) against `pattern` as a whole; a path the pattern accepts that is
// longer than kMaxInstallPath (without a trailing separator) is TooLong.
PathCheck CheckInstallPath(std::string_view path, const std::string& pattern);

// The install folder for the folder the picker answered (a drive path): the product folder
// inside it ("C:\" gives "C:\Kestro 3.0", "C:\Games" gives "C:\Games\Kestro 3.0").
std::string InstallPathInPickedFolder(std::string_view folder);

// The path with one trailing separator dropped, as the installation uses it.
std::string WithoutTrailingSeparator(std::string_view path);

}  // namespace setup
