/*
 * Turns a dialer's raw output into typed reports in two steps: ReportLines::Feed joins bytes into
 * lines, and ParseDialerReport splits a line into words and checks the keyword, the exact word
 * count and the values. A malformed line gives nothing rather than a partly filled report.
 * ReportLines keeps an unfinished line between calls, so each output stream needs its own
 * instance.
 */
#include "ras/dialer_reports.h"

#include <arpa/inet.h>

#include <vector>

#include "ras/dial_fields.h"

namespace platform::ras_host {
namespace {

// A name the host accepts for an interface: printable, without '/', ':' or blanks.
bool IsInterfaceName(std::string_view name) {
  if (name.empty() || name.size() > kMaxInterfaceName || name == "." || name == "..") return false;
  for (char c : name) {
    // Bytes above 0x7F are refused whether char is signed or not: as negative values by the first
    // test, as positive ones by the second.
    if (c <= ' ' || c > '~' || c == '/' || c == ':') return false;
  }
  return true;
}

// The address in its plain dotted form, or nothing when it is not an IPv4 address.
std::optional<std::string> DottedAddress(std::string_view text) {
  if (text.size() > kMaxAddress) return std::nullopt;
  in_addr address{};
  if (::inet_pton(AF_INET, std::string(text).c_str(), &address) != 1) return std::nullopt;
  char dotted[INET_ADDRSTRLEN];
  if (::inet_ntop(AF_INET, &address, dotted, sizeof dotted) == nullptr) return std::nullopt;
  return std::string(dotted);
}

}  // namespace

void ReportLines::Feed(std::string_view bytes, const std::function<void(std::string_view)>& onLine) {
  for (char c : bytes) {
    if (c == '\n') {
      // The view points into line_, which is cleared below, so onLine must copy whatever it keeps.
      std::string_view line = line_;
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (!overlong_) onLine(line);
      line_.clear();
      overlong_ = false;
    } else if (line_.size() < kMaxReportLine) {
      line_ += c;
    } else {
      // A line of exactly 256 bytes is still handed out; byte 257 sets the flag, and the rest is
      // dropped until the line break resets it.
      overlong_ = true;
    }
  }
}

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos) break;
    line.remove_prefix(begin);
    std::size_t end = line.find_first_of(" \t");
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return words;
}

std::optional<std::uint32_t> ReadProtocolNumber(std::string_view text) {
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit value; 4294967296 also has
  // ten and is caught by the range check after the loop.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<DialerReport> ParseDialerReport(std::string_view line) {
  std::vector<std::string_view> words = SplitWords(line);
  if (words.empty()) return std::nullopt;
  DialerReport report;
  if (words[0] == "state" && words.size() == 2) {
    auto state = ReadProtocolNumber(words[1]);
    if (!state) return std::nullopt;
    report.kind = DialerReport::Kind::State;
    report.number = *state;
  } else if (words[0] == "error" && words.size() == 2) {
    auto error = ReadProtocolNumber(words[1]);
    // The watcher passes an error on with state 0, so error 0 would look like an ordinary state
    // report.
    if (!error || *error == 0) return std::nullopt;
    report.kind = DialerReport::Kind::Error;
    report.number = *error;
  } else if (words[0] == "connected" && words.size() == 3) {
    auto address = DottedAddress(words[2]);
    if (!IsInterfaceName(words[1]) || !address) return std::nullopt;
    report.kind = DialerReport::Kind::Connected;
    report.interfaceName = words[1];
    report.address = *address;
  } else if (words[0] == "disconnected" && words.size() == 1) {
    report.kind = DialerReport::Kind::Disconnected;
  } else {
    return std::nullopt;
  }
  return report;
}

}  // namespace platform::ras_host
