/*
 * Keeps the remembered account names as one enciphered setting, joined by '|' with the newest
 * first. Each update reads the whole list, moves or adds one name and writes the whole list back.
 */
#include "core/account_history.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "core/enciphered_text.h"

namespace core {
namespace {

constexpr std::string_view kSection = "userdata";
constexpr std::string_view kKey = "accountlist";

}  // namespace

void RememberAccount(const UserSettings& settings, std::string_view account) {
  std::vector<std::string> oldestFirst = common::SplitText(settings.ReadEnciphered(kSection, kKey, ""), '|');
  std::reverse(oldestFirst.begin(), oldestFirst.end());
  // Removing the name first makes a repeated account move to the front instead of appearing twice:
  // "b|a" with a remembered again becomes "a|b".
  std::erase(oldestFirst, std::string(account));
  oldestFirst.emplace_back(account);

  // Keep the newest names whose joined text fits the framing; the oldest go first.
  std::vector<std::string> newestFirst;
  size_t length = 0;
  for (auto name = oldestFirst.rbegin(); name != oldestFirst.rend(); ++name) {
    size_t grown = length + (newestFirst.empty() ? 0 : 1) + name->size();
    // Stops at the first name that does not fit, so no older, shorter name slips in past it. The 1
    // added above counts the separator.
    if (grown > kMaxEncipheredPlainBytes) break;
    newestFirst.push_back(*name);
    length = grown;
  }
  settings.WriteEnciphered(kSection, kKey, common::JoinText(newestFirst, "|"));
}

void ClearAccountHistory(const UserSettings& settings) {
  settings.WriteEnciphered(kSection, kKey, "");
  settings.Remove();
}

}  // namespace core
