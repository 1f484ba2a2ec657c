// A signing key of a test's own, made fresh in memory: it signs bytes the way the build signs
// the installer it makes (ECDSA P-256 over SHA-256, DER), and gives its public key in the
// form the updater's setting holds (base64 of the DER SubjectPublicKeyInfo).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace testing_support {

class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  std::string PublicKey() const;
  std::string Sign(std::string_view bytes) const;

  // The signature of `bytes` by the private key in the PEM file `keyFile` (the build's
  // release key); empty when the file holds no key.
  static std::string SignWith(const std::string& keyFile, std::string_view bytes);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace testing_support
