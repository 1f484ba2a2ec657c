// The scripted dialer, for tests that dial. Point the dial-up facility at it and at a
// folder of scripts through the environment:
//   KESTRO_DIALER=ScriptedDialerPath()  KESTRO_DIAL_SCRIPTS=<folder>
// A dial then plays the script written for the dial's server address. Script lines (delays
// in milliseconds of the scaled clock):
//   state N DELAY                 report state N
//   connected IFNAME ADDRESS DELAY [tun]
//                                 report the connection (bringing up a TUN interface
//                                 IFNAME with ADDRESS/32 when "tun" is given and the host
//                                 allows it) and stay up until hung up
//   error N DELAY                 report error N and end
//   silence                       report nothing more until hung up
//   expect-password TEXT          go on only if the password received is TEXT, else
//                                 report error 691
// A missing script reports error 868; a script that runs out ends the dialer without a word.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A script that passes through every state a real dial reports, settings applied last,
// `stepMilliseconds` apart, then reports the connection of IFNAME with ADDRESS (a TUN
// interface when `tun`) and stays up until hung up.
std::string ConnectScript(const std::string& interfaceName, const std::string& address,
                          unsigned stepMilliseconds = 10, bool tun = false);

// How many scripted dialers this process started are still running (ended ones awaiting
// their reaping not counted).
int RunningDialers();

// The scripted dialer program, an absolute path.
std::string ScriptedDialerPath();

// Writes `script` as what the dialer plays for `server`, in the scripts' folder.
void WriteDialScript(const std::filesystem::path& folder, const std::string& server,
                     const std::string& script);

// The dialer's log for `server`, one line per run:
//   "entry=NAME user=NAME password=yes|no argv=ARGUMENTS"
// where password tells whether one was received (never what it was) and ARGUMENTS is the
// dialer's whole command line. Empty when it never ran for that server.
std::vector<std::string> ReadDialLog(const std::filesystem::path& folder, const std::string& server);

}  // namespace testing_support
