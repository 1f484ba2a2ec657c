// The user's desktop: pages opened in the default browser.
#pragma once

#include <string_view>

namespace platform::shell {

// Opens `url` (ANSI) in the default browser and returns without waiting for it. False when
// the host's opener cannot be started. With KESTRO_BROWSER_LOG set (places.h) nothing is
// launched: the URL is appended to that file as one line, and false means the file could
// not be written. Any thread.
bool OpenUrl(std::string_view url);

}  // namespace platform::shell
