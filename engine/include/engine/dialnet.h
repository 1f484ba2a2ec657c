// The tunnel engine's exports. Strings are ANSI; the engine copies what it keeps. The engine
// reports only through section "status" of "user.ini" and through "log\Acceleration.log"
// in its own folder.
#pragma once

#include <cstdint>

#include "platform/export.h"

// Dials the node for smart acceleration (the route list file and the login servers).
KESTRO_EXPORT void SmartAcceleration(const char* serverAddress, const char* userName,
                                     const char* password, int mode, int loginFlag,
                                     const char* loginList);

// Dials the node for one game (its address list and login servers); returns no sooner than
// one second after it is called.
KESTRO_EXPORT void GameAcceleration(const char* serverAddress, const char* userName,
                                    const char* password, int mode, int loginFlag,
                                    const char* gameList, const char* loginList);

// Starts the stop thread and returns at once: it disconnects every entry, ends the attempts
// started before the call and removes the engine's routes. Returns 1, or -1 when the thread
// could not start.
KESTRO_EXPORT std::intptr_t StopAcceleration();

// Adds the routes of the last start call; 0 once the set-up has run.
KESTRO_EXPORT int AddRouting();

// Removes the engine's routes; 1 when the route table was read and walked.
KESTRO_EXPORT unsigned char DeleteTable();

// Stores the window handle and gives it back; the engine makes no other use of it.
KESTRO_EXPORT void* GetUIHadle(void* window);

// Refreshes the engine's 64-bit Windows 10 flag.
KESTRO_EXPORT void ISWIN1064();
