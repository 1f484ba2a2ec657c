/*
 * Feeds single lines of dialer output to the parser and checks that it accepts exact reports and
 * returns nothing for the others. One table holds both kinds, with the expected fields filled in
 * for accepted lines.
 */
#include "ras/dialer_reports.h"

#include <gtest/gtest.h>

namespace {

using platform::ras_host::DialerReport;
using platform::ras_host::ParseDialerReport;
using Kind = DialerReport::Kind;

TEST(DialerReports, ReadsReportsAndIgnoresEverythingElse) {
  // The limits come in pairs: 4294967295 is the largest 32-bit number and one more is refused; an
  // interface name of 15 characters passes and one of 16 does not. Keywords are case-sensitive,
  // and a surplus word spoils the line.
  struct Case {
    const char* line;
    bool report;
    Kind kind;
    std::uint32_t number;
    const char* interfaceName;
    const char* address;
  } cases[] = {
      {"state 0", true, Kind::State, 0, "", ""},
      {"state 24", true, Kind::State, 24, "", ""},
      {"state 4294967295", true, Kind::State, 4294967295u, "", ""},
      {"error 691", true, Kind::Error, 691, "", ""},
      {"connected ppp0 198.18.0.2", true, Kind::Connected, 0, "ppp0", "198.18.0.2"},
      {"connected  abcdefghijklmno\t198.18.0.2", true, Kind::Connected, 0, "abcdefghijklmno", "198.18.0.2"},
      {"disconnected", true, Kind::Disconnected, 0, "", ""},
      {"state 4294967296", false, {}, 0, "", ""},
      {"state -1", false, {}, 0, "", ""},
      {"state", false, {}, 0, "", ""},
      {"error 0", false, {}, 0, "", ""},
      {"connected abcdefghijklmnop 198.18.0.2", false, {}, 0, "", ""},
      {"connected ../x 198.18.0.2", false, {}, 0, "", ""},
      {"connected ppp0 198.18.0.256", false, {}, 0, "", ""},
      {"connected ppp0", false, {}, 0, "", ""},
      {"disconnected now", false, {}, 0, "", ""},
      {"State 5", false, {}, 0, "", ""},
      {"", false, {}, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto report = ParseDialerReport(c.line);
    ASSERT_EQ(report.has_value(), c.report);
    // A refused line has no fields to compare, so the table's remaining values are placeholders
    // there.
    if (!report) continue;
    EXPECT_EQ(report->kind, c.kind);
    EXPECT_EQ(report->number, c.number);
    EXPECT_EQ(report->interfaceName, c.interfaceName);
    EXPECT_EQ(report->address, c.address);
  }
}

}  // namespace
