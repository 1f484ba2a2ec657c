#include "core/sign_in_rules.h"

#include <regex>

namespace core {

std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

bool IsEmailAccount(std::string_view account) {
  static const std::regex pattern(R"(((\w|[.-])*)@(\w+)(\.(\w+))+)", std::regex::ECMAScript);
  return std::regex_match(account.begin(), account.end(), pattern);
}

std::string ReplyInField(std::string_view reply) { return std::string(reply.substr(0, kMaxReplyBytes)); }

std::string ExpiryLabel(const std::vector<std::string>& replyFields) {
  std::string label = "会员有效期：";
  if (replyFields.size() > 1) label += replyFields[1].substr(0, 10);
  return label;
}

void StoreSignInOptions(const UserSettings& settings, std::string_view account, std::string_view password,
                        bool remember, bool autoSignIn) {
  if (remember) {
    settings.WriteEnciphered(account, "name", "1");
    settings.WriteEnciphered("userdata", "account", account);
    settings.WriteEnciphered("userdata", "name", "1");
    settings.WriteEnciphered(account, "password", password);
    settings.WriteEnciphered("userdata", "password", password);
  } else {
    settings.WriteEnciphered(account, "name", "0");
    settings.WriteEnciphered(account, "password", "");
    settings.WriteEnciphered("userdata", "name", "0");
    settings.WriteEnciphered("userdata", "password", "");
  }
  if (autoSignIn) {
    settings.WriteEnciphered(account, "pass", "1");
    settings.WriteEnciphered(account, "name", "1");
    settings.WriteEnciphered("userdata", "pass", "1");
    settings.WriteEnciphered("userdata", "name", "1");
  } else {
    settings.WriteEnciphered(account, "pass", "0");
    settings.WriteEnciphered("userdata", "pass", "0");
  }
}

}  // namespace core
