// The scripts the scripted dialer plays, one step a line (blank lines and lines starting
// with '#' are skipped; delays are milliseconds of the scaled clock):
//   state N DELAY                      report state N after the delay
//   connected IFNAME ADDRESS DELAY [tun]
//                                      report the connection after the delay, first bringing
//                                      up a TUN interface IFNAME with ADDRESS/32 when "tun"
//                                      is given and the host allows it; then stay up until
//                                      hung up
//   error N DELAY                      report error N after the delay and end
//   silence                            report nothing more and wait to be hung up
//   expect-password TEXT               go on only if the password received is TEXT (the
//                                      rest of the line), else report error 691 and end
// A script that runs out without connecting ends the dialer without a word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scripted_dialer {

struct Step {
  enum class Kind { State, Connected, Error, Silence, ExpectPassword };
  Kind kind = Kind::State;
  std::uint32_t number = 0;  // the state or the error number
  std::uint32_t delayMilliseconds = 0;
  std::string interfaceName;
  std::string address;
  bool tun = false;
  std::string password;
};

// The steps of a script; nothing when a line is not a step (`problem` then tells which).
std::optional<std::vector<Step>> ParseScript(std::string_view text, std::string& problem);

}  // namespace scripted_dialer
