/*
 * Checks a signature over the SHA-256 digest of bytes that arrive in pieces. The constructor turns
 * base64 text into a public key and starts an OpenSSL context, Update feeds that context, and
 * Verify gives the verdict. They share State, whose failed flag is never cleared, so one Verifier
 * serves one message.
 */
#include "platform/signature.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace platform::signature {
namespace {

// The DER bytes of base64 text; empty when it is not base64.
std::string DecodeBase64(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  }
  // Base64 comes in groups of four characters, each standing for three bytes.
  if (compact.empty() || compact.size() % 4 != 0) return {};
  std::string bytes(compact.size() / 4 * 3, '\0');
  const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                      reinterpret_cast<const unsigned char*>(compact.data()),
                                      static_cast<int>(compact.size()));
  if (decoded < 0) return {};
  // EVP_DecodeBlock counts the padding as zero bytes.
  std::size_t padding = compact.ends_with("==") ? 2 : compact.ends_with('=') ? 1 : 0;
  // "QUJDRA==" has 8 characters: 6 bytes decoded, less 2 for the padding, leaves 4.
  bytes.resize(static_cast<std::size_t>(decoded) - padding);
  return bytes;
}

}  // namespace

struct Verifier::State {
  EVP_PKEY* key = nullptr;
  EVP_MD_CTX* context = nullptr;
  bool failed = false;

  ~State() {
    // Both calls accept null, so a State whose set-up stopped early is released the same way.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
  }
};

Verifier::Verifier(std::string_view publicKey) : state_(std::make_unique<State>()) {
  const std::string der = DecodeBase64(publicKey);
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.data());
  // d2i_PUBKEY moves the cursor past what it parsed, which the next check relies on.
  if (!der.empty()) state_->key = d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size()));
  // Trailing bytes after the key mean the text is not one key.
  if (state_->key != nullptr && cursor != reinterpret_cast<const unsigned char*>(der.data()) + der.size()) {
    EVP_PKEY_free(state_->key);
    state_->key = nullptr;
  }
  if (state_->key == nullptr) return;
  state_->context = EVP_MD_CTX_new();
  if (state_->context == nullptr ||
      EVP_DigestVerifyInit(state_->context, nullptr, EVP_sha256(), nullptr, state_->key) != 1) {
    state_->failed = true;
  }
}

// Defined here because destroying the unique_ptr needs the complete State.
Verifier::~Verifier() = default;

bool Verifier::KeyOk() const { return state_->key != nullptr && !state_->failed; }

void Verifier::Update(std::string_view bytes) {
  // Without a good key the context may be null, so KeyOk has to come first.
  if (!KeyOk() || bytes.empty()) return;
  if (EVP_DigestVerifyUpdate(state_->context, bytes.data(), bytes.size()) != 1) state_->failed = true;
}

bool Verifier::Verify(std::string_view signature) {
  if (!KeyOk() || signature.empty()) return false;
  const int result = EVP_DigestVerifyFinal(state_->context, reinterpret_cast<const unsigned char*>(signature.data()),
                                           signature.size());
  // Set whatever the result: the context is finished, so KeyOk now turns later Update and Verify
  // calls away.
  state_->failed = true;
  // A mismatch gives 0 and other errors may give a negative value, so the result is compared with
  // 1.
  return result == 1;
}

}  // namespace platform::signature
