#include "platform/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "signature_vectors.h"

namespace {

using platform::signature::Verifier;
namespace vectors = signature_vectors;

// The bytes the vectors sign.
std::string Installer() {
  std::string bytes(300000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 >> 5);
  return bytes;
}

// Feeds `bytes` in pieces of `piece` bytes and checks `signature`.
bool Check(std::string_view key, const std::string& bytes, std::string_view signature, std::size_t piece) {
  Verifier verifier(key);
  for (std::size_t at = 0; at < bytes.size(); at += piece) verifier.Update(std::string_view(bytes).substr(at, piece));
  return verifier.Verify(signature);
}

// The same ECDSA signature with a needless zero before an integer that needs none: the same
// numbers, but not the strict DER form, so not the signature.
std::string WithAPaddedInteger(std::string_view der) {
  std::string padded(der);
  for (std::size_t at = 2; at + 2 < padded.size(); at += 2 + static_cast<unsigned char>(padded[at + 1])) {
    if (static_cast<unsigned char>(padded[at + 2]) < 0x80) {
      padded.insert(at + 2, 1, '\0');
      ++padded[at + 1];
      ++padded[1];
      break;
    }
  }
  return padded;
}

TEST(Signature, OnlyTheSignatureOfExactlyTheBytesFedByTheKeyHolderVerifies) {
  const std::string bytes = Installer();
  std::string tampered = bytes;
  tampered[123456] ^= 1;
  auto damaged = [](std::string_view signature) {
    std::string copy(signature);
    copy[copy.size() / 2] ^= 1;
    return copy;
  };
  struct Case {
    const char* what;
    std::string_view key;
    std::string bytes;
    std::string signature;
    bool verifies;
  } cases[] = {
      {"the signed bytes", vectors::kPublisherKey, bytes, std::string(vectors::kPublisherSignature), true},
      {"one bit changed", vectors::kPublisherKey, tampered, std::string(vectors::kPublisherSignature), false},
      {"cut short", vectors::kPublisherKey, bytes.substr(0, bytes.size() - 1),
       std::string(vectors::kPublisherSignature), false},
      {"one byte more", vectors::kPublisherKey, bytes + "x", std::string(vectors::kPublisherSignature), false},
      {"no signature", vectors::kPublisherKey, bytes, "", false},
      {"another key's signature", vectors::kPublisherKey, bytes, std::string(vectors::kOtherKeySignature), false},
      {"a damaged signature", vectors::kPublisherKey, bytes, damaged(vectors::kPublisherSignature), false},
      {"a signature cut short", vectors::kPublisherKey, bytes,
       std::string(vectors::kPublisherSignature.substr(0, vectors::kPublisherSignature.size() - 1)), false},
      {"a signature with a byte more", vectors::kPublisherKey, bytes,
       std::string(vectors::kPublisherSignature) + '\0', false},
      {"an integer padded needlessly", vectors::kPublisherKey, bytes, WithAPaddedInteger(vectors::kPublisherSignature),
       false},
      {"RSA: the signed bytes", vectors::kRsaPublisherKey, bytes, std::string(vectors::kRsaPublisherSignature), true},
      {"RSA: one bit changed", vectors::kRsaPublisherKey, tampered, std::string(vectors::kRsaPublisherSignature),
       false},
      {"RSA: a damaged signature", vectors::kRsaPublisherKey, bytes, damaged(vectors::kRsaPublisherSignature), false},
      {"RSA: an ECDSA signature", vectors::kRsaPublisherKey, bytes, std::string(vectors::kPublisherSignature), false},
      {"an RSA signature for the ECDSA key", vectors::kPublisherKey, bytes,
       std::string(vectors::kRsaPublisherSignature), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t piece : {std::size_t{1000}, std::size_t{65536}, c.bytes.size() + 1}) {
      EXPECT_EQ(Check(c.key, c.bytes, c.signature, piece), c.verifies) << piece;
    }
  }
}

TEST(Signature, WithoutAGoodKeyNothingVerifies) {
  const std::string bytes = Installer();
  const std::string key(vectors::kPublisherKey);
  // The key as a PEM body: broken in lines, which do not matter.
  std::string wrapped;
  for (std::size_t at = 0; at < key.size(); at += 64) wrapped += key.substr(at, 64) + "\r\n";
  EXPECT_TRUE(Check(wrapped, bytes, vectors::kPublisherSignature, 4096));
  for (const std::string& bad : {std::string(), std::string("not base64 at all"), std::string("QUJDRA=="),
                                 key.substr(0, key.size() - 4), key + "QUJD", key.substr(1)}) {
    SCOPED_TRACE(bad);
    Verifier verifier(bad);
    EXPECT_FALSE(verifier.KeyOk());
    verifier.Update(bytes);
    EXPECT_FALSE(verifier.Verify(vectors::kPublisherSignature));
  }
}

TEST(Signature, ACheckEndsWithItsVerdict) {
  Verifier verifier(vectors::kPublisherKey);
  ASSERT_TRUE(verifier.KeyOk());
  verifier.Update(Installer());
  EXPECT_TRUE(verifier.Verify(vectors::kPublisherSignature));
  EXPECT_FALSE(verifier.Verify(vectors::kPublisherSignature));
}

}  // namespace
