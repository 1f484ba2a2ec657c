/*
 * Turns the request text into a DialerRequest in one pass, with a table that ties each key to its
 * field and length limit.
 */
#include "ikev2/dialer_request.h"

#include "ras/dial_fields.h"
#include "ras/dialer_reports.h"

namespace platform::ikev2 {

std::optional<DialerRequest> ParseDialerRequest(std::string_view text) {
  DialerRequest request;
  struct Field {
    std::string_view key;
    std::string* value;
    std::size_t limit;
  };
  const Field fields[] = {
      {"entry", &request.entry, ras_host::kMaxEntryName},
      {"server", &request.server, ras_host::kMaxPhoneNumber},
      {"user", &request.user, ras_host::kMaxUserName},
      {"password", &request.password, ras_host::kMaxPassword},
      {"domain", &request.domain, ras_host::kMaxDomain},
  };
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline: the rest of the text is then taken whole and the loop
    // ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    // Only the first space separates, so "password a b" yields the value "a b".
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    std::string_view key = line.substr(0, space);
    std::string_view value = line.substr(space + 1);
    if (key == "caller") {
      request.caller = ras_host::ReadCaller(value);
      if (!request.caller) return std::nullopt;
    }
    // A repeated key overwrites the earlier value, so the last one counts.
    for (const Field& field : fields) {
      if (key != field.key) continue;
      if (!ras_host::FitsLine(value, field.limit)) return std::nullopt;
      field.value->assign(value);
    }
  }
  // Checked after the loop because lines may come in any order; an empty value counts as missing.
  if (request.entry.empty() || request.server.empty() || request.user.empty()) return std::nullopt;
  return request;
}

}  // namespace platform::ikev2
