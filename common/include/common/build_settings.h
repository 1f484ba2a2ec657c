// Settings of the build (service hosts, customer-service account, publisher, cipher key,
// the release key's public half).
// Each has the default the build was configured with and an environment override, read
// here and nowhere else, for tests and the demo.
#pragma once

#include <string>

namespace common {

enum class BuildSetting {
  WebHost,         // KESTRO_WEB_HOST
  ControlHost,     // KESTRO_CONTROL_HOST
  ChatHost,        // KESTRO_CHAT_HOST
  ServiceAccount,  // KESTRO_SERVICE_ACCOUNT
  AgreementHost,   // KESTRO_AGREEMENT_HOST
  Publisher,       // KESTRO_PUBLISHER
  CipherKey,       // KESTRO_CIPHER_KEY
  ReleaseKey,      // KESTRO_RELEASE_KEY: the public key installers are signed with (base64 DER)
};

// The setting's value: the environment override when it is set and not empty, else the
// build's default.
std::string GetBuildSetting(BuildSetting setting);

}  // namespace common
