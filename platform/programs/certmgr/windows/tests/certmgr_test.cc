// certmgr as the client and the installer run it, against the machine's certificate stores
// of the Wine prefix: the node CA lands in the store the command names, once however often
// it is added, and what is no certificate never gets in, each refusal with its own status.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "certmgr_status.h"
#include "testing/temp_dir.h"

namespace {

namespace status = certmgr_status;

// A Windows path of a file the build names with its host path.
std::string BuildFile(const char* hostPath) {
  return std::filesystem::absolute(std::filesystem::path(hostPath).make_preferred()).string();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Runs certmgr with `arguments` (already quoted where needed) and answers its exit status.
int Certmgr(const std::string& arguments) {
  std::string commandLine = Quoted(BuildFile(CERTMGR_PATH)) + " " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process)) {
    ADD_FAILURE() << "certmgr did not start: error " << ::GetLastError();
    return -1;
  }
  ::CloseHandle(process.hThread);
  DWORD waited = ::WaitForSingleObject(process.hProcess, 120000);
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(process.hProcess, &code);
  if (waited != WAIT_OBJECT_0) ::TerminateProcess(process.hProcess, 1);
  ::CloseHandle(process.hProcess);
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "certmgr did not end";
  return static_cast<int>(code);
}

std::string Added(const std::string& file, const char* store = "AuthRoot") {
  return "-add " + Quoted(file) + " -s -r localMachine " + store;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& bytes) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ::CloseHandle(file);
}

std::string DerOf(const std::string& pem) {
  DWORD size = 0;
  if (!::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, nullptr, &size,
                              nullptr, nullptr)) {
    return {};
  }
  std::string der(size, '\0');
  ::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                         reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr);
  der.resize(size);
  return der;
}

class CertmgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pem_ = ReadAll(BuildFile(NODE_CA_PATH));
    der_ = DerOf(pem_);
    ASSERT_FALSE(der_.empty()) << "the build's node CA is no PEM certificate: " << NODE_CA_PATH;
    certificate_ = ::CertCreateCertificateContext(X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der_.data()),
                                                  static_cast<DWORD>(der_.size()));
    ASSERT_NE(certificate_, nullptr);
    // An earlier run that stopped half-way leaves no copy behind for this one.
    RemoveEverywhere();
  }
  void TearDown() override {
    if (certificate_ == nullptr) return;
    RemoveEverywhere();
    ::CertFreeCertificateContext(certificate_);
  }

  // How many copies of the node CA the machine's store `name` holds, as a new opener sees it.
  int CopiesIn(const char* name) {
    HCERTSTORE store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0,
                                       CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_READONLY_FLAG, name);
    if (store == nullptr) return 0;
    int copies = 0;
    const CERT_CONTEXT* found = nullptr;
    while ((found = ::CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, certificate_,
                                                 found)) != nullptr) {
      ++copies;
    }
    ::CertCloseStore(store, 0);
    return copies;
  }

  void RemoveEverywhere() {
    for (const char* name : kStores) {
      HCERTSTORE store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, name);
      if (store == nullptr) continue;
      const CERT_CONTEXT* found = nullptr;
      while ((found = ::CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, certificate_,
                                                   nullptr)) != nullptr) {
        if (!::CertDeleteCertificateFromStore(found)) break;
      }
      // Wine writes a deletion out only when asked to (an addition at once).
      ::CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
      ::CertCloseStore(store, 0);
    }
  }

  static constexpr const char* kStores[] = {"AuthRoot", "Root"};
  testing_support::TempDir temp_;
  std::string pem_;
  std::string der_;
  const CERT_CONTEXT* certificate_ = nullptr;
};

TEST_F(CertmgrTest, TheNodeCaLandsInTheNamedStoreOnceHoweverOftenItIsAdded) {
  const std::string pemFile = temp_.File("KestroNode_CA.crt");
  const std::string derFile = temp_.File("KestroNode_CA.der");
  // The system's ANSI names: the installation folder may carry Chinese (code page 936).
  const std::string chineseFolder = temp_.File("") + "节点证书";
  ASSERT_TRUE(::CreateDirectoryA(chineseFolder.c_str(), nullptr));
  const std::string chineseFile = chineseFolder + "\\KestroNode_CA.crt";
  Write(pemFile, pem_);
  Write(derFile, der_);
  Write(chineseFile, pem_);
  struct Case {
    const char* what;
    std::string file;
    const char* store;
  };
  const Case cases[] = {
      {"PEM, the store the system names", pemFile, "AuthRoot"},
      {"DER", derFile, "AuthRoot"},
      {"a folder with a Chinese name", chineseFile, "AuthRoot"},
      {"the store named in other case", pemFile, "authroot"},
      {"the trusted root store", pemFile, "Root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveEverywhere();
    ASSERT_EQ(CopiesIn(c.store), 0);
    EXPECT_EQ(Certmgr(Added(c.file, c.store)), status::kAdded);
    EXPECT_EQ(CopiesIn(c.store), 1);
    EXPECT_EQ(Certmgr(Added(c.file, c.store)), status::kAdded);
    EXPECT_EQ(CopiesIn(c.store), 1) << "adding again keeps one copy";
  }
}

TEST_F(CertmgrTest, WhatIsNoCertificateOrNotTheSystemsCommandIsRefusedWithItsStatus) {
  const std::string good = temp_.File("good.crt");
  Write(good, pem_);
  const std::string broken = temp_.File("broken.crt");
  Write(broken, "-----BEGIN CERTIFICATE-----\nMIIB!!not base64!!\n-----END CERTIFICATE-----\n");
  const std::string cutShort = temp_.File("short.der");
  Write(cutShort, der_.substr(0, der_.size() / 2));
  const std::string notes = temp_.File("notes.txt");
  Write(notes, "hello");
  const std::string empty = temp_.File("empty.crt");
  Write(empty, "");
  const std::string large = temp_.File("large.crt");
  Write(large, pem_ + std::string(64 * 1024, '\n'));
  struct Case {
    const char* what;
    std::string arguments;
    int status;
  };
  const Case cases[] = {
      {"missing file", Added(temp_.File("absent.crt")), status::kUnreadable},
      {"a folder", Added(temp_.path().string()), status::kUnreadable},
      {"over 64 KiB", Added(large), status::kUnreadable},
      {"PEM armour around no base64", Added(broken), status::kNotACertificate},
      {"DER cut short", Added(cutShort), status::kNotACertificate},
      {"text", Added(notes), status::kNotACertificate},
      {"empty file", Added(empty), status::kNotACertificate},
      {"another store", Added(good, "My"), status::kUsage},
      {"the user's store", "-add " + Quoted(good) + " -s -r currentUser AuthRoot", status::kUsage},
      {"no file", "-add", status::kUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Certmgr(c.arguments), c.status);
  }
  for (const char* store : kStores) {
    SCOPED_TRACE(store);
    EXPECT_EQ(CopiesIn(store), 0);
  }
}

}  // namespace
