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

// The reply as its field holds it: the first kMaxReplyBytes bytes, never more.
std::string ReplyInField(std::string_view reply);

// "会员有效期：" followed by the first 10 bytes of reply field 1 (nothing when there is none).
std::string ExpiryLabel(const std::vector<std::string>& replyFields);

// After a successful sign-in: the options and the password of `account`, and the last
// account under "userdata", as the two options ask.
void StoreSignInOptions(const UserSettings& settings, std::string_view account, std::string_view password,
                        bool remember, bool autoSignIn);

}  // namespace core
