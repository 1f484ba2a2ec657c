#include "platform/shell.h"

#include <string>

#include "browser_user.h"
#include "platform/elevation.h"
#include "platform/fs.h"
#include "platform/places.h"
#include "win32.h"
// After the system's header, which it needs for its types.
#include <shellapi.h>

namespace platform::shell {

// The system's own opener: the URL goes to the default browser's registered verb, with no
// command line of ours in between. An elevated program asks the desktop shell to open it, so
// the browser gets the user's rights and not the program's; where no desktop shell answers
// nothing is opened (ShellExecuteA would open the page elevated) and the caller shows the
// address.
bool OpenUrl(std::string_view url) {
  const std::string log = places::BrowserLogOverride();
  if (!log.empty()) return fs::AppendToFile(log, std::string(url) + "\n");
  if (elevation::IsElevated()) return windows_host::OpenFromDesktopShell(url, "");
  const std::string address(url);
  // ShellExecuteA answers a number above 32 for a started opener.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace platform::shell
