/*
 * Finds the user's folders, trying the registry first for the programs folder and asking
 * platform::shell directly for the desktop.
 */
#include "common/shell_folders.h"

#include "platform/registry.h"
#include "platform/shell.h"

namespace common {

std::string StartMenuProgramsFolder() {
  std::string programs;
  namespace registry = platform::registry;
  // The value counts only if the read succeeds and gives 1 to 511 bytes; one of 512 is passed over
  // whole, not cut short.
  if (registry::ReadString(registry::Hive::CurrentUser, kShellFoldersKey, "Programs", programs) == registry::kSuccess &&
      !programs.empty() && programs.size() <= kMaxShellFolder) {
    return programs;
  }
  return platform::shell::SpecialFolder(platform::shell::Folder::Programs);
}

std::string DesktopFolder() { return platform::shell::SpecialFolder(platform::shell::Folder::Desktop); }

}  // namespace common
