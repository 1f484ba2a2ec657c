#include "platform/shell.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "browser_user.h"
#include "process_resolve.h"
#include "platform/fs.h"
#include "platform/places.h"
#include "platform/process.h"

namespace platform::shell {

bool OpenUrl(std::string_view url) {
  std::string log = places::BrowserLogOverride();
  if (!log.empty()) return fs::AppendToFile(log, std::string(url) + "\n");
  const linux_host::EnvironmentLookup environment = [](const char* name) { return std::getenv(name); };
  const linux_host::BrowserUser user =
      linux_host::ChooseBrowserUser(::geteuid(), environment, linux_host::HostUsers());
  // The desktop's own opener picks the user's browser; it is started without a shell, so
  // nothing in the URL is ever read as a command.
  process::StartRequest request;
  request.show = process::Show::Normal;
  switch (user.kind) {
    case linux_host::BrowserUserKind::None:
      return false;  // never a browser as root: the caller shows the address instead
    case linux_host::BrowserUserKind::Self:
      request.program = "xdg-open";
      request.parameters = process::QuoteArgument(url);
      break;
    case linux_host::BrowserUserKind::Other: {
      // Found here, so that a missing opener fails at once as it does for the program itself.
      const std::string opener = linux_host::FindExecutable("xdg-open", linux_host::SearchPathFolders());
      if (opener.empty()) return false;
      const std::vector<std::string> command = linux_host::BrowserCommandFor(user.user, opener, url, environment);
      request.program = command.front();
      for (std::size_t i = 1; i < command.size(); ++i) {
        request.parameters += (i > 1 ? " " : "") + process::QuoteArgument(command[i]);
      }
      break;
    }
  }
  return process::Start(request) == process::kSuccess;
}

}  // namespace platform::shell
