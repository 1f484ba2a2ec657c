// The dial request the dial-up facility writes on a dialer's standard input, one "key value"
// line each (entry, strategy, server, user, password, domain, caller).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ras/caller_watch.h"

namespace platform::ikev2 {

struct DialerRequest {
  std::string entry;
  std::string server;
  std::string user;
  std::string password;
  std::string domain;
  std::optional<ras_host::Caller> caller;  // the process whose end hangs up; none: nobody's

  // The EAP identity: DOMAIN\user when a domain is given, as the dial-up service sends it.
  std::string Identity() const { return domain.empty() ? user : domain + "\\" + user; }
};

// Nothing when a field is longer than the facility allows, a line is not "key value", or
// the entry, server or user is missing, or the caller is not "PID START". Unknown keys
// are skipped.
std::optional<DialerRequest> ParseDialerRequest(std::string_view text);

}  // namespace platform::ikev2
