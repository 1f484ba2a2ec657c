// The two dial routines a start call runs on a thread of its own: the dial-up service path,
// and the console path for IKEv2 on 64-bit Windows 10.
#pragma once

#include <string>
#include <string_view>

#include "dial_request.h"
#include "platform/ras.h"

namespace engine {

// Dials through the dial-up service, follows the states through the notifier, keeps the
// connection until the attempt is stopped, then hangs up.
void RunRasDial(DialRequest request);

// Has the console dialer dial IKEv2 and reads its result from "C:\3.txt".
void RunConsoleDial(DialRequest request);

// The first steps both routines share: start the attempt, pick the entry, set it up.
// Returns the dial parameters.
platform::ras::DialParams PrepareDial(const DialRequest& request);

// Logs one notification of the dial-up service and writes what it means for the attempt.
void Notify(const AttemptPtr& attempt, std::uint32_t state, std::uint32_t error);

// What one line of the console dialer's output says.
struct ConsoleVerdict {
  enum Kind { None, Connected, Failed } kind = None;
  std::string errorText;  // the four bytes before the full stop, on failure
};
ConsoleVerdict ReadConsoleLine(std::string_view line);

}  // namespace engine
