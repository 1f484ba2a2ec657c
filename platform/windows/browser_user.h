// Whom this host's browser runs as. The programs run elevated (their manifests ask for the
// administrator), and a page opened from an elevated process opens elevated; a browser must
// run with the desktop user's own rights. The desktop shell (Explorer) runs with them: asked
// through its own dispatch object, it starts what it is given from its own process.
#pragma once

#include <string_view>

namespace platform::windows_host {

// Opens `target` (ANSI: a URL, or a program with `parameters`) with the verb "open" from the
// desktop shell's process, and returns without waiting. False when no desktop shell answers
// (none runs in this session, or COM cannot reach it) or it refuses. Any thread.
bool OpenFromDesktopShell(std::string_view target, std::string_view parameters);

}  // namespace platform::windows_host
