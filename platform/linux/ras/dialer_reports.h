// The lines a dialer writes on its standard output, one report each:
//   state N | error N | connected IFNAME ADDRESS | disconnected
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ras_host {

// The words of a line of the dialer protocol, separated by blanks and tabs; dialers read
// their own input with it too.
std::vector<std::string_view> SplitWords(std::string_view line);

// A decimal number of the protocol: digits only, within 32 bits.
std::optional<std::uint32_t> ReadProtocolNumber(std::string_view text);

struct DialerReport {
  enum class Kind { State, Error, Connected, Disconnected };
  Kind kind = Kind::State;
  std::uint32_t number = 0;   // the state, or the error number (never 0)
  std::string interfaceName;  // when connected: a host interface name
  std::string address;        // when connected: a dotted IPv4 address
};

// The report of one line (without its line end); nothing for a line that is not a report
// or holds a malformed one, which the facility ignores.
std::optional<DialerReport> ParseDialerReport(std::string_view line);

}  // namespace platform::ras_host
