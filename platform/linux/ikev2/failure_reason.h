// Why an IKEv2 connection attempt failed, told from charon's log messages of the attempt,
// as the dial-up service's error number.
#pragma once

#include <string_view>

namespace platform::ikev2 {

inline constexpr long kErrorPortAlreadyOpen = 602;
inline constexpr long kErrorDeviceDoesNotExist = 608;
inline constexpr long kErrorAuthenticationFailed = 691;
inline constexpr long kErrorNoPppProtocols = 720;
inline constexpr long kErrorVpnFailed = 800;
inline constexpr long kErrorNoAnswer = 809;
inline constexpr long kErrorServerNameNotResolved = 868;
inline constexpr long kErrorCredentialsUnacceptable = 13801;

// Reads the messages of one attempt in order; the first that tells a reason decides.
class FailureReason {
 public:
  void See(std::string_view message);

  // The error number: the reason seen, or kErrorVpnFailed when none was.
  long Error() const { return error_ != 0 ? error_ : kErrorVpnFailed; }

 private:
  long error_ = 0;
};

}  // namespace platform::ikev2
