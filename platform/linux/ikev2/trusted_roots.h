// The host's trusted roots for node connections: the certificates `certmgr -add` stores in
// a folder under the layer's state directory. The IKEv2 dialer trusts exactly these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ikev2 {

// A certificate file larger than this is no certificate the system ships.
inline constexpr std::size_t kMaxCertificate = 64 * 1024;

// The folder (host path), under the state directory; KESTRO_SYSTEM_ROOT moves it.
std::string TrustedRootsFolder();

// True for PEM text holding a certificate, or DER (an ASN.1 sequence), within the limit.
bool LooksLikeCertificate(std::string_view bytes);

enum class AddResult { Added, AlreadyTrusted, NotACertificate, Failed };

// Stores the certificate in the folder under a name made from its bytes, so adding the same
// certificate again changes nothing. Thread- and process-safe (whole-file replacement).
AddResult AddTrustedRoot(std::string_view certificate);

// Every certificate in the folder, in name order; empty when there is none.
std::vector<std::string> TrustedRoots();

}  // namespace platform::ikev2
