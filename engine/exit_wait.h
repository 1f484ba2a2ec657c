// The process's exit and the engine's detached threads. A client stops the engine and exits
// at once; the stop thread must still remove the routes and the dial routines hang up. So
// the exit waits, for at most five seconds, until every stop thread and every stopped
// attempt's thread has ended. Threads that wait for a stop nobody will call are not waited
// for; the engine's process-wide objects are never destroyed, so they never meet one gone.
#pragma once

namespace engine {

// A stop thread's life, counted from before it starts (a client may exit the moment the
// stop call returns) to its end: the exit waits while one runs.
void StopThreadStarting();
void StopThreadEnded();

// Makes the process's exit (or the engine's unloading) wait as above; called before the
// engine starts a thread, registers once.
void WaitForEndingThreadsAtExit();

}  // namespace engine
