// The address lists the client passes with a start call (a game's own ranges, its login
// servers): items separated by "|", each of fields separated by ":" — a dotted destination,
// a dotted mask, and further fields nobody reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AddressItem {
  std::vector<std::string> fields;  // at most four, the first two meaning something
  const std::string& destination() const { return fields[0]; }
  bool HasMask() const { return fields.size() >= 2; }
  std::string mask() const { return HasMask() ? fields[1] : std::string(); }
};

using AddressList = std::vector<AddressItem>;

// Parsed once per start call; the set-up and the removal both read the result. Empty items
// are left out: they name no address.
AddressList ParseAddressList(std::string_view text);

}  // namespace engine
