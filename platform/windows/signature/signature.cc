#include "platform/signature.h"

#include "win32.h"

#include <bcrypt.h>
#include <wincrypt.h>

#include <cstring>
#include <optional>
#include <string>

namespace platform::signature {
namespace {

constexpr DWORD kSha256Bytes = 32;

// The DER bytes of base64 text (white space ignored); empty when it is not base64.
std::string DecodeBase64(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  }
  if (compact.empty() || compact.size() % 4 != 0) return {};
  // Padding only at the end: the system's decoder stops at the first "=" and drops the rest.
  const std::size_t padding = compact.ends_with("==") ? 2 : compact.ends_with('=') ? 1 : 0;
  if (compact.find('=') < compact.size() - padding) return {};
  DWORD size = 0;
  if (!CryptStringToBinaryA(compact.c_str(), static_cast<DWORD>(compact.size()), CRYPT_STRING_BASE64, nullptr, &size,
                            nullptr, nullptr)) {
    return {};
  }
  std::string bytes(size, '\0');
  if (!CryptStringToBinaryA(compact.c_str(), static_cast<DWORD>(compact.size()), CRYPT_STRING_BASE64,
                            reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr)) {
    return {};
  }
  if (size != compact.size() / 4 * 3 - padding) return {};
  bytes.resize(size);
  return bytes;
}

// One DER INTEGER at `at`, as its minimal big-endian magnitude; nothing unless it is a
// positive integer in the strict (shortest) form.
std::optional<std::string_view> TakeInteger(std::string_view der, std::size_t& at) {
  if (at + 2 > der.size() || der[at] != 0x02) return std::nullopt;
  const std::size_t length = static_cast<unsigned char>(der[at + 1]);
  at += 2;
  if (length == 0 || length > 0x7f || at + length > der.size()) return std::nullopt;
  std::string_view value = der.substr(at, length);
  at += length;
  const auto first = static_cast<unsigned char>(value[0]);
  if (first & 0x80) return std::nullopt;  // negative
  if (first == 0) {
    if (value.size() == 1 || !(static_cast<unsigned char>(value[1]) & 0x80)) return std::nullopt;  // padded
    value.remove_prefix(1);
  }
  return value;
}

// An ECDSA signature's DER form (SEQUENCE of r and s) as BCrypt takes it: r and s, each
// `half` bytes, big-endian. Empty when it is not exactly one such sequence.
std::string EcdsaRawSignature(std::string_view der, std::size_t half) {
  // A sequence of two integers of at most 66 bytes each has a one-byte length.
  if (der.size() < 2 || der[0] != 0x30 || static_cast<unsigned char>(der[1]) != der.size() - 2) return {};
  std::size_t at = 2;
  const std::optional<std::string_view> r = TakeInteger(der, at);
  const std::optional<std::string_view> s = TakeInteger(der, at);
  if (!r || !s || at != der.size() || r->size() > half || s->size() > half) return {};
  std::string raw(2 * half, '\0');
  raw.replace(half - r->size(), r->size(), *r);
  raw.replace(2 * half - s->size(), s->size(), *s);
  return raw;
}

enum class KeyKind { Ecdsa, Rsa };

}  // namespace

struct Verifier::State {
  BCRYPT_KEY_HANDLE key = nullptr;
  KeyKind kind = KeyKind::Ecdsa;
  DWORD keyBytes = 0;  // the key's size: an RSA signature's length, an ECDSA r's or s's
  BCRYPT_ALG_HANDLE sha256 = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool failed = false;

  ~State() {
    if (hash != nullptr) BCryptDestroyHash(hash);
    if (sha256 != nullptr) BCryptCloseAlgorithmProvider(sha256, 0);
    if (key != nullptr) BCryptDestroyKey(key);
  }

  // The key of a DER SubjectPublicKeyInfo: ECDSA or RSA, nothing else, and nothing after it.
  void ImportKey(const std::string& der) {
    CERT_PUBLIC_KEY_INFO* info = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, reinterpret_cast<const BYTE*>(der.data()),
                             static_cast<DWORD>(der.size()), CRYPT_DECODE_ALLOC_FLAG, nullptr, &info, &size)) {
      return;
    }
    const std::string algorithm = info->Algorithm.pszObjId != nullptr ? info->Algorithm.pszObjId : "";
    // DER has one encoding per value: the decoded key encodes back to exactly the text's bytes
    // only when the text held that key and nothing more.
    BYTE* encoded = nullptr;
    DWORD encodedSize = 0;
    const bool exact = CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, info, CRYPT_ENCODE_ALLOC_FLAG,
                                           nullptr, &encoded, &encodedSize) &&
                       std::string_view(reinterpret_cast<const char*>(encoded), encodedSize) == der;
    if (encoded != nullptr) LocalFree(encoded);
    if (exact && (algorithm == szOID_ECC_PUBLIC_KEY || algorithm == szOID_RSA_RSA) &&
        CryptImportPublicKeyInfoEx2(X509_ASN_ENCODING, info, 0, nullptr, &key)) {
      kind = algorithm == szOID_RSA_RSA ? KeyKind::Rsa : KeyKind::Ecdsa;
    }
    LocalFree(info);
    if (key != nullptr) keyBytes = KeySize();
    if (keyBytes == 0) failed = true;
  }

  // The key's size in bytes, from its public blob's header (Wine answers no key length
  // property); 0 when it cannot be read.
  DWORD KeySize() const {
    const wchar_t* type = kind == KeyKind::Rsa ? BCRYPT_RSAPUBLIC_BLOB : BCRYPT_ECCPUBLIC_BLOB;
    ULONG size = 0;
    if (BCryptExportKey(key, nullptr, type, nullptr, 0, &size, 0) != 0) return 0;
    std::string blob(size, '\0');
    if (BCryptExportKey(key, nullptr, type, reinterpret_cast<UCHAR*>(blob.data()), size, &size, 0) != 0) return 0;
    if (kind == KeyKind::Rsa) {
      if (size < sizeof(BCRYPT_RSAKEY_BLOB)) return 0;
      BCRYPT_RSAKEY_BLOB header;
      std::memcpy(&header, blob.data(), sizeof header);
      return (header.BitLength + 7) / 8;
    }
    if (size < sizeof(BCRYPT_ECCKEY_BLOB)) return 0;
    BCRYPT_ECCKEY_BLOB header;
    std::memcpy(&header, blob.data(), sizeof header);
    return header.cbKey;
  }
};

Verifier::Verifier(std::string_view publicKey) : state_(std::make_unique<State>()) {
  const std::string der = DecodeBase64(publicKey);
  if (!der.empty()) state_->ImportKey(der);
  if (state_->key == nullptr) return;
  if (BCryptOpenAlgorithmProvider(&state_->sha256, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0 ||
      BCryptCreateHash(state_->sha256, &state_->hash, nullptr, 0, nullptr, 0, 0) != 0) {
    state_->failed = true;
  }
}

Verifier::~Verifier() = default;

bool Verifier::KeyOk() const { return state_->key != nullptr && !state_->failed; }

void Verifier::Update(std::string_view bytes) {
  if (!KeyOk()) return;
  // BCryptHashData takes a 32-bit length: a larger piece goes in parts.
  constexpr std::size_t kPartBytes = 1u << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kPartBytes) {
    const std::string_view part = bytes.substr(at, kPartBytes);
    if (BCryptHashData(state_->hash, reinterpret_cast<UCHAR*>(const_cast<char*>(part.data())),
                       static_cast<ULONG>(part.size()), 0) != 0) {
      state_->failed = true;
      return;
    }
  }
}

bool Verifier::Verify(std::string_view signature) {
  if (!KeyOk() || signature.empty()) return false;
  state_->failed = true;  // the check ends here, whatever it finds
  UCHAR digest[kSha256Bytes];
  if (BCryptFinishHash(state_->hash, digest, kSha256Bytes, 0) != 0) return false;
  if (state_->kind == KeyKind::Rsa) {
    if (signature.size() != state_->keyBytes) return false;
    BCRYPT_PKCS1_PADDING_INFO padding = {BCRYPT_SHA256_ALGORITHM};
    std::string copy(signature);
    return BCryptVerifySignature(state_->key, &padding, digest, kSha256Bytes, reinterpret_cast<UCHAR*>(copy.data()),
                                 static_cast<ULONG>(copy.size()), BCRYPT_PAD_PKCS1) == 0;
  }
  std::string raw = EcdsaRawSignature(signature, state_->keyBytes);
  if (raw.empty()) return false;
  return BCryptVerifySignature(state_->key, nullptr, digest, kSha256Bytes, reinterpret_cast<UCHAR*>(raw.data()),
                               static_cast<ULONG>(raw.size()), 0) == 0;
}

}  // namespace platform::signature
