// Any answer of the sign-in request reads into fields that fit the reply's 100-byte field:
// together they are the answer's first bytes and nothing else, and the expiry label holds at
// most 10 bytes of field 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/text.h"
#include "core/sign_in_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const core::SignInReply reply = core::ReadSignInReply(answer);

  const std::string joined = common::JoinText(reply.fields, "|");
  if (joined.size() > core::kMaxReplyBytes) std::abort();
  // Only a last, empty field is dropped, with the "|" before it.
  const std::string_view field = answer.substr(0, core::kMaxReplyBytes);
  if (joined != field && joined + "|" != field) std::abort();
  for (const std::string& part : reply.fields) {
    if (part.find('|') != std::string::npos) std::abort();
  }

  const std::string_view labelText = "会员有效期：";
  if (!std::string_view(reply.expiryLabel).starts_with(labelText) ||
      reply.expiryLabel.size() > labelText.size() + 10) {
    std::abort();
  }
  const char first = field.empty() ? '\0' : field.front();
  const core::ReplyVerdict expected = first == 'Y'   ? core::ReplyVerdict::Accepted
                                      : first == 'N' ? core::ReplyVerdict::Refused
                                                     : core::ReplyVerdict::Fault;
  if (reply.verdict != expected) std::abort();
  return 0;
}
