// l2tp-dialer / pptp-dialer: the dial-up facility's dialers for L2TP and PPTP entries. Both
// carry the user's traffic in PPP, and this host's kernel has no PPP (nor L2TP): instead of
// pretending, every dial answers at once that no PPP network protocol can be used.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ikev2/failure_reason.h"

using platform::ikev2::kErrorNoPppProtocols;

int main(int, char** argv) {
  // The request is read whole, so the facility's write never meets a closed pipe.
  char buffer[4096];
  while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  std::string name = argv[0] != nullptr ? argv[0] : "ppp-dialer";
  std::fprintf(stderr,
               "%s: L2TP and PPTP run over PPP, and PPP is not available on this host "
               "(error %ld)\n",
               name.c_str(), kErrorNoPppProtocols);
  std::printf("error %ld\n", kErrorNoPppProtocols);
  return 1;
}
