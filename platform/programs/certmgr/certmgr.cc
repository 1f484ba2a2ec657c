// certmgr: adds a certificate to the host's trusted roots for node connections, the one use
// the system makes of the certificate tool:
//   certmgr -add FILE -s -r localMachine AuthRoot
// The store is a folder under the layer's state directory (KESTRO_SYSTEM_ROOT moves it);
// adding a certificate that is already there changes nothing. Exit status 0 on success.
#include <cstdio>
#include <string>
#include <string_view>

#include "file_io.h"
#include "host_path.h"
#include "ikev2/trusted_roots.h"

namespace {

namespace ikev2 = platform::ikev2;

int Usage() {
  std::fputs("usage: certmgr -add FILE -s -r localMachine AuthRoot\n", stderr);
  return 1;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The one command line the system gives; any other asks for something this stand-in
  // cannot do, and doing part of it would be a fake success.
  if (argc != 7 || !SameWord(argv[1], "-add") || !SameWord(argv[3], "-s") || !SameWord(argv[4], "-r") ||
      !SameWord(argv[5], "localMachine") || !SameWord(argv[6], "AuthRoot")) {
    return Usage();
  }
  // The system names the file with its own path ("C:\\...", "Z:\\opt\\..."); a host path passes unchanged.
  auto bytes = platform::linux_host::ReadWholeFile(platform::linux_host::HostPath(argv[2]));
  if (!bytes || bytes->size() > ikev2::kMaxCertificate) {
    std::fprintf(stderr, "certmgr: cannot read the certificate %s\n", argv[2]);
    return 1;
  }
  switch (ikev2::AddTrustedRoot(*bytes)) {
    case ikev2::AddResult::Added:
    case ikev2::AddResult::AlreadyTrusted:
      std::puts("CertMgr Succeeded");
      return 0;
    case ikev2::AddResult::NotACertificate:
      std::fprintf(stderr, "certmgr: %s holds no certificate\n", argv[2]);
      return 1;
    case ikev2::AddResult::Failed:
      break;
  }
  std::fprintf(stderr, "certmgr: cannot write into %s\n", ikev2::TrustedRootsFolder().c_str());
  return 1;
}
