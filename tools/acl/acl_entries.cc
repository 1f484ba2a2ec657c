/*
 * Screens one list line by its first character and first slash, and returns an empty string for a
 * line that passes.
 */
#include "acl_entries.h"

namespace acl_tool {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string EntryFault(std::string_view line) {
  const bool rangeEntry = !line.empty() && line[0] >= '1' && line[0] <= '9';
  const std::size_t slash = line.find('/');
  if (!rangeEntry || slash == std::string_view::npos) return {};
  const std::string_view prefix = line.substr(slash + 1);
  // Of "24;" only the first two characters are checked; the third may be anything.
  if (prefix.size() != 3 || !IsDigit(prefix[0]) || !IsDigit(prefix[1])) {
    return "the prefix length after \"/\" must be two digits followed by one character (\"/08;\")";
  }
  return {};
}

}  // namespace acl_tool
