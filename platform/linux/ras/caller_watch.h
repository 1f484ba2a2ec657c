// A dialer's tie to the program its connection belongs to: when that program ends (a crash
// included), the dialer hangs up by itself, so a dead client never leaves a tunnel up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ras_host {

// One process for the life of the system: its PID and its start time (see process_identity.h).
struct Caller {
  int pid = 0;
  std::uint64_t startTime = 0;
};

// The running process `pid`; nothing when there is none.
std::optional<Caller> CallerOf(int pid);

// "PID START", as the dial request's "caller" line carries it, and back; nothing when the
// text is not a process number and a start time.
std::string CallerText(const Caller& caller);
std::optional<Caller> ReadCaller(std::string_view text);

// Sends this process SIGTERM, the dialers' hang-up, once `caller` has ended; at once when it
// has ended already (also when its PID names another process by now). The dialer must block
// SIGTERM in every thread and take it as its hang-up. Watches on a thread of its own; false
// when it cannot watch at all.
bool HangUpWhenCallerEnds(const Caller& caller);

// A console dialer (rasdial, run by cmdIKE) exits once connected, so its connection belongs
// to the program that asked for the dial: the program running the console dialer names that
// one in the environment it passes on. Names this process's parent so; false when the
// parent has ended already.
bool NameParentAsRequester();
// The requester the environment names; nothing when none is named (rasdial run by hand).
std::optional<Caller> NamedRequester();

}  // namespace platform::ras_host
