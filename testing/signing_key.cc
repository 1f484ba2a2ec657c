/*
 * Signs test data over SHA-256, either with a P-256 key made in memory for the object's lifetime
 * or with a PEM private key read for one call. Both routes end in SignBy, which returns an empty
 * string on failure. PublicKey gives the matching public half as base64 of its DER form.
 */
#include "testing/signing_key.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <vector>

namespace testing_support {
namespace {

std::string SignBy(EVP_PKEY* key, std::string_view bytes) {
  std::string signature;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  std::size_t size = 0;
  // With a null buffer, EVP_DigestSign only reports the largest size the signature can have.
  if (context != nullptr && EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
      EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1) {
    signature.resize(size);
    if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1) {
      // A DER-encoded ECDSA signature varies in length, so the unused tail is cut off.
      signature.resize(size);
    } else {
      signature.clear();
    }
  }
  EVP_MD_CTX_free(context);
  return signature;
}

}  // namespace

struct SigningKey::State {
  EVP_PKEY* key = nullptr;
  ~State() { EVP_PKEY_free(key); }
};

SigningKey::SigningKey() : state_(std::make_unique<State>()) { state_->key = EVP_EC_gen("P-256"); }

SigningKey::~SigningKey() = default;

std::string SigningKey::PublicKey() const {
  const int size = i2d_PUBKEY(state_->key, nullptr);
  if (size <= 0) return {};
  std::vector<unsigned char> der(static_cast<std::size_t>(size));
  // i2d_PUBKEY moves the pointer it is given past the bytes written, hence a separate cursor.
  unsigned char* cursor = der.data();
  i2d_PUBKEY(state_->key, &cursor);
  // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a NUL:
  // 91 bytes need 4 * 31 + 1 = 125, trimmed to 124 below.
  std::string text(4 * ((der.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), der.data(), size);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string SigningKey::Sign(std::string_view bytes) const { return SignBy(state_->key, bytes); }

std::string SigningKey::SignWith(const std::string& keyFile, std::string_view bytes) {
  std::FILE* file = std::fopen(keyFile.c_str(), "r");
  if (file == nullptr) return {};
  EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (key == nullptr) return {};
  std::string signature = SignBy(key, bytes);
  EVP_PKEY_free(key);
  return signature;
}

}  // namespace testing_support
