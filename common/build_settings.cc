/*
 * Looks up a build setting by pairing it with an environment variable's name and a compiled-in
 * default, then letting a non-empty variable win. The environment is read anew on each call, so a
 * change made while the process runs shows in the next lookup.
 */
#include "common/build_settings.h"

#include <cstdlib>

#include "kestro/build_defaults.h"
#include "kestro/release_key.h"

namespace common {
namespace {

struct Entry {
  const char* variable;
  const char* fallback;
};

Entry EntryOf(BuildSetting setting) {
  namespace d = kestro::build_defaults;
  switch (setting) {
    case BuildSetting::WebHost: return {"KESTRO_WEB_HOST", d::kWebHost};
    case BuildSetting::ControlHost: return {"KESTRO_CONTROL_HOST", d::kControlHost};
    case BuildSetting::ChatHost: return {"KESTRO_CHAT_HOST", d::kChatHost};
    case BuildSetting::ServiceAccount: return {"KESTRO_SERVICE_ACCOUNT", d::kServiceAccount};
    case BuildSetting::AgreementHost: return {"KESTRO_AGREEMENT_HOST", d::kAgreementHost};
    case BuildSetting::Publisher: return {"KESTRO_PUBLISHER", d::kPublisher};
    case BuildSetting::CipherKey: return {"KESTRO_CIPHER_KEY", d::kCipherKey};
    case BuildSetting::ReleaseKey: return {"KESTRO_RELEASE_KEY", d::kReleaseKey};
  }
  // Reached only by a value outside the enumerators, as each case returns. Both pointers stay
  // non-null for getenv and the string conversion.
  return {"", ""};
}

}  // namespace

std::string GetBuildSetting(BuildSetting setting) {
  Entry entry = EntryOf(setting);
  const char* value = std::getenv(entry.variable);
  // Null is ruled out before the first character is read. The result is a copy, so later changes
  // to the environment do not reach it.
  return (value != nullptr && *value != '\0') ? value : entry.fallback;
}

}  // namespace common
