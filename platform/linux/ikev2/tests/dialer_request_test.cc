/*
 * Feeds request texts to ParseDialerRequest and checks the fields it fills or that it returns
 * nothing. A request is a run of lines, each a key, a blank and a value that reaches to the
 * newline. The refusals are built from one minimal valid request, so each shows the effect of a
 * single missing or bad line.
 */
#include "ikev2/dialer_request.h"

#include <gtest/gtest.h>

#include <string>

#include "ras/dial_fields.h"

namespace platform::ikev2 {
namespace {

TEST(DialerRequestTest, ReadsTheFacilitysRequest) {
  // The domain line has its blank but an empty value, which is accepted; a key with no blank after
  // it is refused in the next test.
  auto request = ParseDialerRequest(
      "entry Kestro\nstrategy 7\nserver 198.18.7.1\nuser demo@kestro.example\npassword pass word \ndomain \n"
      "caller 4242 987654\n");
  ASSERT_TRUE(request);
  ASSERT_TRUE(request->caller);
  EXPECT_EQ(request->caller->pid, 4242);
  EXPECT_EQ(request->caller->startTime, 987654u);
  EXPECT_EQ(request->entry, "Kestro");
  EXPECT_EQ(request->server, "198.18.7.1");
  EXPECT_EQ(request->password, "pass word ");  // the rest of the line, blanks and all
  EXPECT_EQ(request->Identity(), "demo@kestro.example");
  // An empty domain leaves the user name alone as the identity, while a set one goes in front with
  // a backslash.
  request->domain = "OFFICE";
  EXPECT_EQ(request->Identity(), "OFFICE\\demo@kestro.example");
}

TEST(DialerRequestTest, RefusesIncompleteOrOverlongRequests) {
  const std::string complete = "entry Kestro\nserver 198.18.7.1\nuser u\n";
  struct Case {
    const char* name;
    std::string text;
  };
  // Two numbers sit at the edges of integer types: 4294967295 would become -1 in a signed 32-bit
  // process number, and 18446744073709551616 is 2^64, one more than 64 bits hold.
  const Case cases[] = {
      {"no server", "entry Kestro\nuser u\n"},
      {"no user", "entry Kestro\nserver s\n"},
      {"no entry", "server s\nuser u\n"},
      {"line without a value", complete + "password\n"},
      {"overlong password", complete + "password " + std::string(ras_host::kMaxPassword + 1, 'p') + "\n"},
      {"overlong server", "entry Kestro\nuser u\nserver " + std::string(ras_host::kMaxPhoneNumber + 1, 's') + "\n"},
      {"carriage return in a value", complete + "password a\rb\n"},
      {"caller that is no process number", complete + "caller 0 5\n"},
      {"caller beyond any process number", complete + "caller 4294967295 5\n"},
      {"caller with a sign", complete + "caller -1 5\n"},
      {"caller without its start time", complete + "caller 4242\n"},
      {"caller's start time beyond 64 bits", complete + "caller 4242 18446744073709551616\n"},
      {"caller with a word too many", complete + "caller 4242 5 6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ParseDialerRequest(c.text));
  }
  // A password of exactly the limit passes where one byte more failed above, which also proves
  // that the shared base text is valid.
  EXPECT_TRUE(ParseDialerRequest(complete + "password " + std::string(ras_host::kMaxPassword, 'p') + "\n"));
}

}  // namespace
}  // namespace platform::ikev2
