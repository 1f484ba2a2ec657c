// Checks that bytes come from the publisher: a detached signature over them (ECDSA or RSA
// over SHA-256, in the standard DER form), against the publisher's public key. The bytes are
// fed in pieces, as they arrive, so a download is checked without being held in memory.
// Thread safety: one Verifier is used by one thread at a time.
#pragma once

#include <memory>
#include <string_view>

namespace platform::signature {

class Verifier {
 public:
  // `publicKey`: the base64 text of a DER SubjectPublicKeyInfo (the body of a PEM
  // "PUBLIC KEY" block; white space is ignored). KeyOk() is false when it holds no key.
  explicit Verifier(std::string_view publicKey);
  ~Verifier();
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;

  bool KeyOk() const;

  // Feeds the next bytes of what is signed.
  void Update(std::string_view bytes);

  // True only when the key is good and `signature` signs exactly the bytes fed. Ends the
  // check: a second call is false.
  bool Verify(std::string_view signature);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::signature
