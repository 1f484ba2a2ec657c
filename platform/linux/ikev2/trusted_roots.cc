/*
 * Keeps the trusted root certificates as files in one folder under the state directory, each named
 * by a hash of its bytes. Adding checks the form and size, then writes the file unless the same
 * bytes are already there. Listing reads the folder afresh and applies the same check, so no state
 * is held in memory between calls.
 */
#include "ikev2/trusted_roots.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "file_io.h"
#include "host_path.h"
#include "platform/places.h"

namespace platform::ikev2 {
namespace {

constexpr const char* kSuffix = ".crt";

// FNV-1a: a stable name for the same bytes on every run; not a security measure, only
// what keeps a second copy of a certificate out of the folder.
std::string NameOf(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : bytes) {
    // Where char is signed, a byte of 0x80 or above would widen to a negative number and flip the
    // upper bits of the hash, hence the cast.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  // Sixteen hex digits, padded with zeros, and the terminator.
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(name) + kSuffix;
}

}  // namespace

std::string TrustedRootsFolder() { return linux_host::HostPath(places::StateDirectory()) + "/trusted-roots"; }

bool LooksLikeCertificate(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxCertificate) return false;
  if (bytes.find("-----BEGIN CERTIFICATE-----") != std::string_view::npos) return true;
  // A binary (DER) certificate starts with the SEQUENCE tag 0x30; this is a test of form, not a
  // parse.
  return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0x30;
}

AddResult AddTrustedRoot(std::string_view certificate) {
  if (!LooksLikeCertificate(certificate)) return AddResult::NotACertificate;
  const std::string folder = TrustedRootsFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return AddResult::Failed;
  const std::string path = folder + "/" + NameOf(certificate);
  // The bytes are compared as well as the name, so a damaged file under this name is written anew.
  if (auto stored = linux_host::ReadWholeFile(path); stored && *stored == certificate) {
    return AddResult::AlreadyTrusted;
  }
  return linux_host::ReplaceFile(path, certificate, 0644) ? AddResult::Added : AddResult::Failed;
}

std::vector<std::string> TrustedRoots() {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that does not exist yet sets the error and ends the loop at once, giving an empty
  // list.
  for (const auto& entry : std::filesystem::directory_iterator(TrustedRootsFolder(), error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == kSuffix) names.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the result repeatable, though it follows the
  // hashes and not the order of adding.
  std::sort(names.begin(), names.end());
  std::vector<std::string> certificates;
  for (const std::string& name : names) {
    auto bytes = linux_host::ReadWholeFile(name);
    if (bytes && LooksLikeCertificate(*bytes)) certificates.push_back(std::move(*bytes));
  }
  return certificates;
}

}  // namespace platform::ikev2
