// The client program from its start to its end.
#pragma once

namespace core {

// Runs the client: administrator rights, single instance, the machine's duties, the home
// frame and its message loop. Answers 0 after a normal run; the running instance's handle
// (non-zero) when another instance runs; 1 when the program cannot run (no rights, a skin
// that cannot be used).
int KestroMain();

}  // namespace core
