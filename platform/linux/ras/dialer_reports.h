// The lines a dialer writes on its standard output, one report each:
//   state N | error N | connected IFNAME ADDRESS | disconnected
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ras_host {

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
