#include "profile_rules.h"

#include "platform/profile.h"

namespace platform::profile {

int LeadingNumber(std::string_view value) {
  size_t i = value.find_first_not_of(" \t");
  if (i == std::string_view::npos || value[i] == '-') return 0;
  if (value[i] == '+') ++i;
  long long number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    number = number * 10 + (value[i] - '0');
    if (number > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int>(number);
}

bool WriteString(std::string_view file, std::string_view section, std::string_view key,
                 std::string_view value) {
  return WriteStringIf(file, section, key, value, [] { return true; });
}

}  // namespace platform::profile
