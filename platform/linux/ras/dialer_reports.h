// The lines a dialer writes on its standard output, one report each:
//   state N | error N | connected IFNAME ADDRESS | disconnected
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Cuts a dialer's output into lines as it arrives, in pieces of any size. Reports are short:
// a line longer than kMaxReportLine is no report and is skipped whole. A line's "\r" end is
// dropped; an unfinished last line is never handed out.
class ReportLines {
 public:
  static constexpr std::size_t kMaxReportLine = 256;

  // Calls `onLine` with every line that `bytes` completes, in order.
  void Feed(std::string_view bytes, const std::function<void(std::string_view)>& onLine);

 private:
  std::string line_;
  bool overlong_ = false;
};

// The report of one line (without its line end); nothing for a line that is not a report
// or holds a malformed one, which the facility ignores.
std::optional<DialerReport> ParseDialerReport(std::string_view line);

}  // namespace platform::ras_host
