// Both ways of the dialer protocol on arbitrary bytes: a dialer's output, cut into lines as
// it arrives in pieces of any size and read as reports; and the request a dialer reads on
// its input. What comes through keeps the protocol's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ikev2/dialer_request.h"
#include "ras/dial_fields.h"
#include "ras/dialer_reports.h"

namespace {

using platform::ras_host::DialerReport;
using platform::ras_host::ReportLines;

std::vector<std::string> Lines(std::string_view output, std::size_t piece) {
  std::vector<std::string> lines;
  ReportLines reader;
  for (std::size_t at = 0; at < output.size(); at += piece) {
    reader.Feed(output.substr(at, piece), [&](std::string_view line) { lines.emplace_back(line); });
  }
  return lines;
}

void CheckReport(const DialerReport& report) {
  using platform::ras_host::kMaxAddress;
  using platform::ras_host::kMaxInterfaceName;
  switch (report.kind) {
    case DialerReport::Kind::Error:
      if (report.number == 0) std::abort();
      break;
    case DialerReport::Kind::Connected:
      if (report.interfaceName.empty() || report.interfaceName.size() > kMaxInterfaceName ||
          report.address.size() < 7 || report.address.size() > kMaxAddress ||
          report.address.find_first_not_of("0123456789.") != std::string::npos) {
        std::abort();
      }
      break;
    default:
      break;
  }
}

void CheckRequest(const platform::ikev2::DialerRequest& request) {
  using namespace platform::ras_host;
  if (request.entry.empty() || request.server.empty() || request.user.empty()) std::abort();
  if (!FitsLine(request.entry, kMaxEntryName) || !FitsLine(request.server, kMaxPhoneNumber) ||
      !FitsLine(request.user, kMaxUserName) || !FitsLine(request.password, kMaxPassword) ||
      !FitsLine(request.domain, kMaxDomain)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // However the output arrives, the same lines come out of it.
  std::vector<std::string> whole = Lines(text, text.size() + 1);
  if (Lines(text, 1) != whole || Lines(text, 7) != whole) std::abort();
  for (const std::string& line : whole) {
    if (line.size() > ReportLines::kMaxReportLine || line.find('\n') != std::string::npos) std::abort();
    if (auto report = platform::ras_host::ParseDialerReport(line)) CheckReport(*report);
  }
  if (auto request = platform::ikev2::ParseDialerRequest(text)) CheckRequest(*request);
  return 0;
}
