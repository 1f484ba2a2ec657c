// The rules of a sign-in that do not depend on the login window: the account check, the
// reply, and what a successful sign-in stores in the settings file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/user_settings.h"

namespace core {

// The reply is read into a field of 100 bytes: at most this many bytes of text are kept.
inline constexpr std::size_t kMaxReplyBytes = 99;

// Blanks (spaces) removed at both ends.
std::string TrimBlanks(std::string_view text);

// True when the whole account reads as an email address: "((\w|[.-])*)@(\w+)(\.(\w+))+".
bool IsEmailAccount(std::string_view account);

// What the first byte of the reply decides.
enum class ReplyVerdict {
  Accepted,  // "Y"
  Refused,   // "N": the account or the password is wrong
  Fault,     // anything else, an empty reply too: the service failed
};

// The sign-in reply as the client reads it.
struct SignInReply {
  ReplyVerdict verdict = ReplyVerdict::Fault;
  std::vector<std::string> fields;  // the reply's field split at "|" (a last empty field dropped)
  std::string expiryLabel;          // "会员有效期：" and the first 10 bytes of field 1
};

// Reads the service's answer: only its first kMaxReplyBytes bytes count, as the field that
// holds them is 100 bytes long.
SignInReply ReadSignInReply(std::string_view answer);

// After a successful sign-in: the options and the password of `account`, and the last
// account under "userdata", as the two options ask.
void StoreSignInOptions(const UserSettings& settings, std::string_view account, std::string_view password,
                        bool remember, bool autoSignIn);

}  // namespace core
