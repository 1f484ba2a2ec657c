// The one place where the system's paths become host paths.
#pragma once

#include <string>
#include <string_view>

namespace platform::linux_host {

// An ANSI path as the host names it: UTF-8, with every '\' turned into '/'. The separator
// swap happens after the conversion, where no byte of a two-byte GBK character can be
// mistaken for a backslash.
std::string HostPath(std::string_view ansiPath);

// A host path back to ANSI text.
std::string AnsiPath(std::string_view hostPath);

}  // namespace platform::linux_host
