#include "platform/shell.h"

#include <string>

#include "platform/fs.h"
#include "platform/places.h"
#include "platform/process.h"

namespace platform::shell {

bool OpenUrl(std::string_view url) {
  std::string log = places::BrowserLogOverride();
  if (!log.empty()) return fs::AppendToFile(log, std::string(url) + "\n");
  // The desktop's own opener picks the user's browser; it is started without a shell, so
  // nothing in the URL is ever read as a command.
  process::StartRequest request;
  request.program = "xdg-open";
  request.parameters = process::QuoteArgument(url);
  request.show = process::Show::Normal;
  return process::Start(request) == process::kSuccess;
}

}  // namespace platform::shell
