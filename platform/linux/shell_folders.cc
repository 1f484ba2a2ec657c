/*
 * Writes the desktop and programs folders, as SpecialFolder reports them, into string values under
 * one registry key of the current user.
 */
#include "platform/registry.h"
#include "platform/shell.h"

namespace platform::shell {

void PublishShellFolders() {
  constexpr const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  const struct {
    const char* name;
    Folder folder;
  } values[] = {{"Desktop", Folder::Desktop}, {"Programs", Folder::Programs}};
  for (const auto& value : values) {
    const std::string path = SpecialFolder(value.folder);
    // An empty path means the folder is unknown, as when HOME is unset; the value is then not
    // written.
    if (!path.empty()) registry::WriteString(registry::Hive::CurrentUser, kKey, value.name, path);
  }
}

}  // namespace platform::shell
