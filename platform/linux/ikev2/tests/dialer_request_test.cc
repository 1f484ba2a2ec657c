#include "ikev2/dialer_request.h"

#include <gtest/gtest.h>

#include <string>

#include "ras/dial_fields.h"

namespace platform::ikev2 {
namespace {

TEST(DialerRequestTest, ReadsTheFacilitysRequest) {
  auto request = ParseDialerRequest(
      "entry Kestro\nstrategy 7\nserver 198.18.7.1\nuser demo@kestro.example\npassword pass word \ndomain \n"
      "caller 4242\n");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->caller, 4242);
  EXPECT_EQ(request->entry, "Kestro");
  EXPECT_EQ(request->server, "198.18.7.1");
  EXPECT_EQ(request->password, "pass word ");  // the rest of the line, blanks and all
  EXPECT_EQ(request->Identity(), "demo@kestro.example");
  request->domain = "OFFICE";
  EXPECT_EQ(request->Identity(), "OFFICE\\demo@kestro.example");
}

TEST(DialerRequestTest, RefusesIncompleteOrOverlongRequests) {
  const std::string complete = "entry Kestro\nserver 198.18.7.1\nuser u\n";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"no server", "entry Kestro\nuser u\n"},
      {"no user", "entry Kestro\nserver s\n"},
      {"no entry", "server s\nuser u\n"},
      {"line without a value", complete + "password\n"},
      {"overlong password", complete + "password " + std::string(ras_host::kMaxPassword + 1, 'p') + "\n"},
      {"overlong server", "entry Kestro\nuser u\nserver " + std::string(ras_host::kMaxPhoneNumber + 1, 's') + "\n"},
      {"carriage return in a value", complete + "password a\rb\n"},
      {"caller that is no process number", complete + "caller 0\n"},
      {"caller beyond any process number", complete + "caller 4294967295\n"},
      {"caller with a sign", complete + "caller -1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ParseDialerRequest(c.text));
  }
  EXPECT_TRUE(ParseDialerRequest(complete + "password " + std::string(ras_host::kMaxPassword, 'p') + "\n"));
}

}  // namespace
}  // namespace platform::ikev2
