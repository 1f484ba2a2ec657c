// certmgr for Windows: adds a certificate to one of the machine's trusted-root stores through
// CryptoAPI, the one use the system makes of the certificate tool:
//   certmgr -add FILE -s -r localMachine AuthRoot
// FILE holds one certificate, DER or PEM. The store is the local machine's system store that
// the command names ("AuthRoot", or "Root"); a copy already there is replaced, so adding twice
// keeps one. The exit status says what happened (certmgr_status.h).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "certmgr_status.h"

namespace {

namespace status = certmgr_status;

// Far more than any CA certificate; a bigger file is not one.
constexpr DWORD kMaxCertificateFile = 64 * 1024;
constexpr std::string_view kPemBegin = "-----BEGIN CERTIFICATE-----";

int Usage() {
  std::fputs("usage: certmgr -add FILE -s -r localMachine AuthRoot\n", stderr);
  return status::kUsage;
}

bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

// The file's bytes, at most kMaxCertificateFile of them; false when it cannot be read or is
// larger. The name is the system's ANSI text, so the ANSI call opens it.
bool ReadBounded(const char* path, std::string& bytes) {
  HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string buffer(kMaxCertificateFile + 1, '\0');
  DWORD total = 0;
  DWORD got = 0;
  bool ok = true;
  while (total < buffer.size() &&
         (ok = ::ReadFile(file, buffer.data() + total, static_cast<DWORD>(buffer.size()) - total, &got, nullptr) != 0) &&
         got > 0) {
    total += got;
  }
  ::CloseHandle(file);
  if (!ok || total > kMaxCertificateFile) return false;
  buffer.resize(total);
  bytes = std::move(buffer);
  return true;
}

// The DER bytes of the file's certificate: the PEM block decoded when there is one, the
// bytes themselves otherwise (the context's parse says whether they are a certificate).
bool DerOf(const std::string& bytes, std::vector<BYTE>& der) {
  if (bytes.find(kPemBegin) == std::string::npos) {
    der.assign(bytes.begin(), bytes.end());
    return true;
  }
  DWORD size = 0;
  if (!::CryptStringToBinaryA(bytes.data(), static_cast<DWORD>(bytes.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                              &size, nullptr, nullptr)) {
    return false;
  }
  der.resize(size);
  return ::CryptStringToBinaryA(bytes.data(), static_cast<DWORD>(bytes.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                                &size, nullptr, nullptr) != 0;
}

struct StoreCloser {
  void operator()(void* store) const { ::CertCloseStore(static_cast<HCERTSTORE>(store), 0); }
};
struct CertificateFreer {
  void operator()(const CERT_CONTEXT* certificate) const { ::CertFreeCertificateContext(certificate); }
};

}  // namespace

int main(int argc, char** argv) {
  // The one command line the system gives; any other asks for something this stand-in
  // cannot do, and doing part of it would be a fake success.
  if (argc != 7 || !SameWord(argv[1], "-add") || !SameWord(argv[3], "-s") || !SameWord(argv[4], "-r") ||
      !SameWord(argv[5], "localMachine") || !(SameWord(argv[6], "AuthRoot") || SameWord(argv[6], "Root"))) {
    return Usage();
  }
  std::string bytes;
  if (!ReadBounded(argv[2], bytes)) {
    std::fprintf(stderr, "certmgr: cannot read the certificate %s (missing, unreadable or over %lu bytes)\n", argv[2],
                 static_cast<unsigned long>(kMaxCertificateFile));
    return status::kUnreadable;
  }
  std::vector<BYTE> der;
  std::unique_ptr<const CERT_CONTEXT, CertificateFreer> certificate;
  if (DerOf(bytes, der) && !der.empty()) {
    certificate.reset(::CertCreateCertificateContext(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, der.data(),
                                                     static_cast<DWORD>(der.size())));
  }
  if (!certificate) {
    std::fprintf(stderr, "certmgr: %s holds no certificate\n", argv[2]);
    return status::kNotACertificate;
  }
  std::unique_ptr<void, StoreCloser> store(::CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0,
                                                           CERT_SYSTEM_STORE_LOCAL_MACHINE, argv[6]));
  if (!store) {
    std::fprintf(stderr, "certmgr: cannot open the machine's store %s (error %lu)\n", argv[6], ::GetLastError());
    return status::kStoreRefused;
  }
  if (!::CertAddCertificateContextToStore(static_cast<HCERTSTORE>(store.get()), certificate.get(),
                                          CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
    std::fprintf(stderr, "certmgr: the machine's store %s refused the certificate (error %lu)\n", argv[6],
                 ::GetLastError());
    return status::kStoreRefused;
  }
  std::puts("CertMgr Succeeded");
  return status::kAdded;
}
