#include "ikev2/failure_reason.h"

namespace platform::ikev2 {
namespace {

struct Sign {
  std::string_view part;
  long error;
};

// The user's name or password refused (the node's EAP failure or its AUTHENTICATION_FAILED
// notify), the node's certificate not trusted, or no answer at all.
constexpr Sign kSigns[] = {
    {"giving up after", kErrorNoAnswer},
    {"peer not responding", kErrorNoAnswer},
    {"EAP_FAILURE", kErrorAuthenticationFailed},
    {"EAP-MS-CHAPv2 failed", kErrorAuthenticationFailed},
    {"EAP_MSCHAPV2 method failed", kErrorAuthenticationFailed},
    {"received AUTHENTICATION_FAILED notify", kErrorAuthenticationFailed},
    {"no trusted", kErrorCredentialsUnacceptable},
    {"constraint check failed", kErrorCredentialsUnacceptable},
    {"no issuer certificate found", kErrorCredentialsUnacceptable},
};

}  // namespace

void FailureReason::See(std::string_view message) {
  if (error_ != 0) return;
  for (const Sign& sign : kSigns) {
    if (message.find(sign.part) != std::string_view::npos) {
      error_ = sign.error;
      return;
    }
  }
}

}  // namespace platform::ikev2
