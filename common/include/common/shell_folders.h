// The user's folders that hold the product's shortcuts, read as the system reads them.
#pragma once

#include <string>

namespace common {

inline constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr std::size_t kMaxShellFolder = 511;

// The user's Start-menu programs folder: the value "Programs" of the user's Shell Folders
// key (at most 511 bytes), else the host's own folder for programs. Empty when neither is known.
std::string StartMenuProgramsFolder();

// The user's desktop folder.
std::string DesktopFolder();

}  // namespace common
