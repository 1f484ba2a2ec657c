/*
 * Checks the account text, reads the sign-in answer into a verdict, fields and a label, and stores
 * the chosen options. The stored values go both under the account's own section and under
 * "userdata". The functions share no state; the settings file is reached only through the
 * UserSettings passed in.
 */
#include "core/sign_in_rules.h"

#include <regex>

#include "common/text.h"

namespace core {

std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // An empty or all-blank text ends here, before `last` could be npos as well. Tabs and line ends
  // are not blanks and stay.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

bool IsEmailAccount(std::string_view account) {
  static const std::regex pattern(R"(((\w|[.-])*)@(\w+)(\.(\w+))+)", std::regex::ECMAScript);
  return std::regex_match(account.begin(), account.end(), pattern);
}

SignInReply ReadSignInReply(std::string_view answer) {
  const std::string_view field = answer.substr(0, kMaxReplyBytes);
  SignInReply reply;
  if (field.starts_with('Y')) {
    reply.verdict = ReplyVerdict::Accepted;
  } else if (field.starts_with('N')) {
    reply.verdict = ReplyVerdict::Refused;
  }
  reply.fields = common::SplitText(field, '|');
  reply.expiryLabel = "会员有效期：";
  // An answer of "Y|0123456789AB" adds "0123456789"; without a field 1 the label stays the bare
  // heading.
  if (reply.fields.size() > 1) reply.expiryLabel += reply.fields[1].substr(0, 10);
  return reply;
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
    // The "account" entry of "userdata" is left alone here, so it keeps the name remembered last.
    settings.WriteEnciphered(account, "name", "0");
    settings.WriteEnciphered(account, "password", "");
    settings.WriteEnciphered("userdata", "name", "0");
    settings.WriteEnciphered("userdata", "password", "");
  }
  // This must follow the block above: with automatic sign-in alone, its "name" = "1" replaces the
  // "0" just written.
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
