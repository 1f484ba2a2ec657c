/*
 * Signs bytes with test keys and checks what the verifier accepts. The cases change the message,
 * the signature or the key one at a time, and feed the message in pieces of several sizes, since
 * the verdict must not depend on how it was split. The last test covers a verifier that has
 * already given its verdict.
 */
#include "platform/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/signing_key.h"

namespace {

using platform::signature::Verifier;
using testing_support::SigningKey;

// A fixed pattern, the same on each run, long enough to need five pieces of 65536 bytes.
std::string Installer() {
  std::string bytes(300000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 >> 5);
  return bytes;
}

// Feeds `bytes` in pieces of `piece` bytes and checks `signature`.
bool Check(const std::string& key, const std::string& bytes, const std::string& signature, std::size_t piece) {
  // A new verifier for each check, because a verdict ends the old one. The piece size must not be
  // zero, or the loop would never advance.
  Verifier verifier(key);
  for (std::size_t at = 0; at < bytes.size(); at += piece) verifier.Update(std::string_view(bytes).substr(at, piece));
  return verifier.Verify(signature);
}

TEST(Signature, OnlyTheSignatureOfExactlyTheBytesFedByTheKeyHolderVerifies) {
  const SigningKey publisher, other;
  const std::string bytes = Installer();
  const std::string signature = publisher.Sign(bytes);
  // Stops the test here, since the damaged and shortened signatures below index into this one.
  ASSERT_FALSE(signature.empty());
  std::string tampered = bytes;
  tampered[123456] ^= 1;
  std::string damagedSignature = signature;
  damagedSignature[signature.size() / 2] ^= 1;
  struct Case {
    const char* what;
    std::string bytes;
    std::string signature;
    bool verifies;
  } cases[] = {
      {"the signed bytes", bytes, signature, true},
      {"one bit changed", tampered, signature, false},
      {"cut short", bytes.substr(0, bytes.size() - 1), signature, false},
      {"one byte more", bytes + "x", signature, false},
      {"no signature", bytes, "", false},
      {"another key's signature", bytes, other.Sign(bytes), false},
      {"a damaged signature", bytes, damagedSignature, false},
      {"a signature cut short", bytes, signature.substr(0, signature.size() - 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 1000 divides the 300000 bytes evenly, 65536 leaves a last piece of 37856, and size plus one
    // feeds everything in a single call.
    for (std::size_t piece : {std::size_t{1000}, std::size_t{65536}, c.bytes.size() + 1}) {
      EXPECT_EQ(Check(publisher.PublicKey(), c.bytes, c.signature, piece), c.verifies) << piece;
    }
  }
}

TEST(Signature, WithoutAGoodKeyNothingVerifies) {
  const SigningKey publisher;
  const std::string key = publisher.PublicKey();
  const std::string signature = publisher.Sign("bytes");
  // The key as a PEM body: broken in lines, which do not matter.
  std::string wrapped;
  for (std::size_t at = 0; at < key.size(); at += 64) wrapped += key.substr(at, 64) + "\n";
  EXPECT_TRUE(Check(wrapped, "bytes", signature, 1));
  // In order: no text; 14 characters once the blanks are dropped, not a multiple of four; valid
  // base64 of "ABCD", which is no key; a key that lost its last group; and a key with a group too
  // many.
  for (const std::string& bad : {std::string(), std::string("not base64 at all"), std::string("QUJDRA=="),
                                 key.substr(0, key.size() - 4), key + "QUJD"}) {
    SCOPED_TRACE(bad);
    Verifier verifier(bad);
    EXPECT_FALSE(verifier.KeyOk());
    // Both calls must be harmless on a verifier that never got a context.
    verifier.Update("bytes");
    EXPECT_FALSE(verifier.Verify(signature));
  }
}

TEST(Signature, ACheckEndsWithItsVerdict) {
  const SigningKey publisher;
  Verifier verifier(publisher.PublicKey());
  ASSERT_TRUE(verifier.KeyOk());
  verifier.Update("bytes");
  EXPECT_TRUE(verifier.Verify(publisher.Sign("bytes")));
  // A correct signature over the same bytes is refused, because the first Verify closed the check.
  EXPECT_FALSE(verifier.Verify(publisher.Sign("bytes")));
}

}  // namespace
