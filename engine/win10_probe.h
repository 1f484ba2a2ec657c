// Whether the engine runs as a 32-bit program on 64-bit Windows 10, where IKEv2 is dialed
// through the console dialer.
#pragma once

namespace engine {

// True when the search service's version begins with "1" and the process runs under WOW64.
bool ProbeWin10x64();

}  // namespace engine
