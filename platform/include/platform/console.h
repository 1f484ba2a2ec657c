// The process's standard output, for diagnostic listings. Text is ANSI; the host's console
// speaks UTF-8, so it is converted on the way out. Lines from several threads stay whole. A
// standard output that nobody reads (a closed pipe) loses the line and never ends the process.
#pragma once

#include <string_view>

namespace platform::console {

void WriteLine(std::string_view ansi);

}  // namespace platform::console
