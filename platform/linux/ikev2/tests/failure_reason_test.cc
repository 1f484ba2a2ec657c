/*
 * Replays charon log messages into a FailureReason one by one and compares the error number it
 * settles on. The order of the messages matters, because an early message names the cause and
 * later ones often only report its consequences. Without a telling message the result is the
 * general VPN failure.
 */
#include "ikev2/failure_reason.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::ikev2 {
namespace {

// charon's own messages of failed attempts, in the order it logs them.
TEST(FailureReasonTest, TheFirstTellingMessageDecides) {
  struct Case {
    const char* name;
    std::vector<const char*> messages;
    long error;
  };
  // The wrong password and the untrusted certificate both end with a generated N(AUTH_FAILED), yet
  // expect different errors. The line about no trusted key comes first and has to win over that
  // ending.
  const Case cases[] = {
      {"wrong password",
       {"initiating IKE_SA kestro[1] to 198.18.7.1", "parsed IKE_AUTH response 3 [ EAP/REQ/MSCHAPV2 ]",
        "EAP-MS-CHAPv2 failed with error ERROR_AUTHENTICATION_FAILURE: '(null)'", "EAP_MSCHAPV2 method failed",
        "generating INFORMATIONAL request 4 [ N(AUTH_FAILED) ]"},
       kErrorAuthenticationFailed},
      {"node refuses the user",
       {"parsed IKE_AUTH response 2 [ N(AUTH_FAILED) ]", "received AUTHENTICATION_FAILED notify error"},
       kErrorAuthenticationFailed},
      {"no answer",
       {"initiating IKE_SA kestro[1] to 198.18.7.1", "retransmit 1 of request with message ID 0",
        "giving up after 4 retransmits", "establishing IKE_SA failed, peer not responding"},
       kErrorNoAnswer},
      {"node certificate not trusted",
       {"received end entity cert \"CN=198.18.7.1\"", "no trusted ECDSA public key found for '198.18.7.1'",
        "generating INFORMATIONAL request 3 [ N(AUTH_FAILED) ]"},
       kErrorCredentialsUnacceptable},
      {"nothing telling", {"initiating IKE_SA kestro[1] to 198.18.7.1", "key derivation failed"}, kErrorVpnFailed},
      {"no messages", {}, kErrorVpnFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The object remembers what it has seen, so each case needs a new one.
    FailureReason reason;
    for (const char* message : c.messages) reason.See(message);
    EXPECT_EQ(reason.Error(), c.error);
  }
}

}  // namespace
}  // namespace platform::ikev2
