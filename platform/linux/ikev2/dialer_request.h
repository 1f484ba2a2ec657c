// The dial request the dial-up facility writes on a dialer's standard input, one "key value"
// line each (entry, strategy, server, user, password, domain, caller).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::ikev2 {

struct DialerRequest {
  std::string entry;
  std::string server;
  std::string user;
  std::string password;
  std::string domain;
  int caller = 0;  // the process whose end hangs up; 0: none

  // The EAP identity: DOMAIN\user when a domain is given, as the dial-up service sends it.
  std::string Identity() const { return domain.empty() ? user : domain + "\\" + user; }
};

// Nothing when a field is longer than the facility allows, a line is not "key value", or
// the entry, server or user is missing, or the caller is no process number. Unknown keys
// are skipped.
std::optional<DialerRequest> ParseDialerRequest(std::string_view text);

}  // namespace platform::ikev2
