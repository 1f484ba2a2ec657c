/*
 * Runs one table of sign-in answers through the reader and checks three results for each: the
 * verdict, the split fields and the expiry label.
 */
#include "core/sign_in_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::ReplyVerdict;

TEST(SignInReply, TheFirstByteDecidesAndTheFieldsComeFromTheFirst99Bytes) {
  // Thirteen bytes stand before the sevens, so a cut at 99 leaves 86 of the 120 and drops "|tail".
  const std::string overlong = "Y|2026-12-31|" + std::string(120, '7') + "|tail";
  struct Case {
    std::string answer;
    ReplyVerdict verdict;
    // The empty answer gives no fields, and a closing separator adds no empty field.
    std::vector<std::string> fields;
    // Only the date is shown, without a time; the prefix stays when there is no date.
    std::string expiryLabel;
  } cases[] = {
      {"Y|2026-12-31|0|100|0|2026-12-15|0|0|198.18.0.7", ReplyVerdict::Accepted,
       {"Y", "2026-12-31", "0", "100", "0", "2026-12-15", "0", "0", "198.18.0.7"}, "会员有效期：2026-12-31"},
      {"Y|2026-12-31 23:59:59|", ReplyVerdict::Accepted, {"Y", "2026-12-31 23:59:59"}, "会员有效期：2026-12-31"},
      {"Y", ReplyVerdict::Accepted, {"Y"}, "会员有效期："},
      {"N", ReplyVerdict::Refused, {"N"}, "会员有效期："},
      {"", ReplyVerdict::Fault, {}, "会员有效期："},
      {"<html>error</html>", ReplyVerdict::Fault, {"<html>error</html>"}, "会员有效期："},
      {overlong, ReplyVerdict::Accepted, {"Y", "2026-12-31", std::string(99 - 13, '7')}, "会员有效期：2026-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const core::SignInReply reply = core::ReadSignInReply(c.answer);
    EXPECT_EQ(reply.verdict, c.verdict);
    EXPECT_EQ(reply.fields, c.fields);
    EXPECT_EQ(reply.expiryLabel, c.expiryLabel);
  }
}

}  // namespace
