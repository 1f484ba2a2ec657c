#include "platform/console.h"

#include <unistd.h>

#include "file_io.h"
#include "platform/ansi.h"

namespace platform::console {

void WriteLine(std::string_view ansi) {
  std::string line = ansi::ToUtf8(ansi);
  line += '\n';
  linux_host::WriteAll(STDOUT_FILENO, line);
}

}  // namespace platform::console
