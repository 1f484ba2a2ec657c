// The tests' signing key on Windows, over BCrypt: a fresh P-256 key, SHA-256, and the
// signature in the DER form the build's signatures have. (SignWith, which no test calls, is
// Linux's alone.)
#include "testing/signing_key.h"

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include <vector>

namespace testing_support {
namespace {

// The DER SubjectPublicKeyInfo of a P-256 key up to its point: id-ecPublicKey, prime256v1,
// then the bit string of the uncompressed point (04 X Y).
constexpr unsigned char kP256InfoHead[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2A, 0x86, 0x48, 0xCE, 0x3D,
                                           0x02, 0x01, 0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01,
                                           0x07, 0x03, 0x42, 0x00, 0x04};
constexpr ULONG kCoordinate = 32;

// A DER INTEGER of an unsigned big-endian number.
std::string DerInteger(const unsigned char* bytes, std::size_t size) {
  while (size > 1 && bytes[0] == 0) {
    ++bytes;
    --size;
  }
  std::string value;
  if ((bytes[0] & 0x80) != 0) value += '\0';
  value.append(reinterpret_cast<const char*>(bytes), size);
  return std::string{'\x02', static_cast<char>(value.size())} + value;
}

std::vector<unsigned char> Sha256(std::string_view bytes) {
  std::vector<unsigned char> digest(32);
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0 &&
            BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0 &&
            BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                           static_cast<ULONG>(bytes.size()), 0) == 0 &&
            BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) == 0;
  if (hash != nullptr) BCryptDestroyHash(hash);
  if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  return ok ? digest : std::vector<unsigned char>{};
}

}  // namespace

struct SigningKey::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_KEY_HANDLE key = nullptr;
  ~State() {
    if (key != nullptr) BCryptDestroyKey(key);
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

SigningKey::SigningKey() : state_(std::make_unique<State>()) {
  if (BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0) != 0 ||
      BCryptGenerateKeyPair(state_->algorithm, &state_->key, 256, 0) != 0 || BCryptFinalizeKeyPair(state_->key, 0) != 0) {
    if (state_->key != nullptr) BCryptDestroyKey(state_->key);
    state_->key = nullptr;
  }
}

SigningKey::~SigningKey() = default;

std::string SigningKey::PublicKey() const {
  if (state_->key == nullptr) return {};
  std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + 2 * kCoordinate);
  ULONG size = 0;
  if (BCryptExportKey(state_->key, nullptr, BCRYPT_ECCPUBLIC_BLOB, blob.data(), static_cast<ULONG>(blob.size()), &size,
                      0) != 0 ||
      size != blob.size()) {
    return {};
  }
  std::vector<unsigned char> der(std::begin(kP256InfoHead), std::end(kP256InfoHead));
  der.insert(der.end(), blob.begin() + sizeof(BCRYPT_ECCKEY_BLOB), blob.end());
  DWORD length = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  if (!CryptBinaryToStringA(der.data(), static_cast<DWORD>(der.size()), flags, nullptr, &length)) return {};
  std::string text(length, '\0');
  if (!CryptBinaryToStringA(der.data(), static_cast<DWORD>(der.size()), flags, text.data(), &length)) return {};
  text.resize(length);
  return text;
}

std::string SigningKey::Sign(std::string_view bytes) const {
  std::vector<unsigned char> digest = Sha256(bytes);
  unsigned char pair[2 * kCoordinate];
  ULONG size = 0;
  if (state_->key == nullptr || digest.empty() ||
      BCryptSignHash(state_->key, nullptr, digest.data(), static_cast<ULONG>(digest.size()), pair, sizeof pair, &size,
                     0) != 0 ||
      size != sizeof pair) {
    return {};
  }
  const std::string body = DerInteger(pair, kCoordinate) + DerInteger(pair + kCoordinate, kCoordinate);
  return std::string{'\x30', static_cast<char>(body.size())} + body;
}

}  // namespace testing_support
