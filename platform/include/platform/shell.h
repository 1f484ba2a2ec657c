// The user's desktop: pages opened in the default browser, the special folders, shortcuts.
#pragma once

#include <string>
#include <string_view>

namespace platform::shell {

// Opens `url` (ANSI) in the default browser and returns without waiting for it. The browser
// runs as the desktop user who started the program, never with the program's administrator
// rights. False when the host's opener cannot be started, or when no such user can be known
// (the caller then shows the address). With KESTRO_BROWSER_LOG set (places.h) nothing is
// launched: the URL is appended to that file as one line, and false means the file could
// not be written. Any thread.
bool OpenUrl(std::string_view url);

enum class Folder {
  Desktop,       // the user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop)
  Programs,      // the user's Start-menu programs (the XDG applications folder)
  ProgramFiles,  // where programs are installed: "Z:\opt", the host's /opt (places.h)
};

// The folder as ANSI text without a trailing separator; folders are not created. Empty when
// the user has no home folder. Any thread.
std::string SpecialFolder(Folder folder);

// Writes the user's special folders where the system's programs read them: the "Desktop"
// and "Programs" values of HKEY_CURRENT_USER's
// "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" key, which the
// system keeps itself and this host's desktop does not. Failures are ignored. Any thread.
void PublishShellFolders();

// Creates or replaces the shortcut `linkPath` ("X.lnk": the desktop entry "X.desktop" in the
// same folder, named X) that starts the program `target` ("X.exe" names the executable X)
// in `workingDirectory`. Paths are
// ANSI. False when it cannot be written (its folder is missing, say). Any thread.
bool CreateShortcut(std::string_view linkPath, std::string_view target, std::string_view workingDirectory);

// Removes the shortcut `linkPath` ("X.lnk" as above). False when it is not there.
bool DeleteShortcut(std::string_view linkPath);

// The host file a shortcut is kept in (the desktop entry's path, ANSI): for tests and for
// callers that list shortcuts.
std::string ShortcutFile(std::string_view linkPath);

}  // namespace platform::shell
