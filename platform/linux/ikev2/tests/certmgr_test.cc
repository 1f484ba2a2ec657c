// certmgr as the client runs it at every start: the node CA reaches the trusted roots once,
// however often it is added, and nothing that is not a certificate gets in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ikev2/trusted_roots.h"
#include "netns/programs.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace platform::ikev2 {
namespace {

namespace fs = std::filesystem;


// The store accepts PEM text by its BEGIN line without decoding the body, so this short body is
// enough to count as a certificate.
constexpr const char* kCertificate =
    "-----BEGIN CERTIFICATE-----\nMIIBdzCCAR2gAwIBAgIIQUJDREVGR0gwCgYIKoZIzj0EAwIw\n-----END CERTIFICATE-----\n";

class CertmgrTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of its statement, so the bytes are in the file before
  // certmgr is given the path.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(temp_.path() / name, std::ios::binary) << bytes;
    return temp_.File(name);
  }
  int Certmgr(const std::vector<std::string>& arguments) { return testing_support::netns_programs::Run(CERTMGR_PATH, arguments).status; }
  std::vector<std::string> Added(const std::string& file) { return {"-add", file, "-s", "-r", "localMachine", "AuthRoot"}; }

  // This must stay declared above root_, whose initializer calls temp_.File; members are built in
  // this order and destroyed in reverse.
  testing_support::TempDir temp_;
  testing_support::ScopedEnvironment root_{"KESTRO_SYSTEM_ROOT", temp_.File("system")};
};

TEST_F(CertmgrTest, AddingTwiceKeepsOneCopy) {
  const std::string file = Write("KestroNode_CA.crt", kCertificate);
  EXPECT_EQ(Certmgr(Added(file)), 0);
  EXPECT_EQ(Certmgr(Added(file)), 0);
  EXPECT_EQ(TrustedRoots(), std::vector<std::string>{kCertificate});
  EXPECT_TRUE(fs::path(TrustedRootsFolder()).string().starts_with(temp_.File("system")));

  // Sameness is judged by bytes: one added newline gives the file another hash name, so the same
  // PEM block is stored a second time and the count becomes 2.
  const std::string other = Write("other.crt", std::string(kCertificate) + "\n");
  EXPECT_EQ(Certmgr(Added(other)), 0);
  EXPECT_EQ(TrustedRoots().size(), 2u);
}

TEST_F(CertmgrTest, RefusesWhatItCannotDo) {
  const std::string good = Write("good.crt", kCertificate);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  // Each case should fail for its named reason alone. The oversized file is filled with 0x30, the
  // first byte a binary certificate is accepted by, so only its length can refuse it, and the case
  // for another store names a good file.
  const Case cases[] = {
      {"not a certificate", Added(Write("notes.txt", "hello"))},
      {"missing file", Added(temp_.File("absent.crt"))},
      {"too large", Added(Write("big.crt", std::string(kMaxCertificate + 1, '\x30')))},
      {"another store", {"-add", good, "-s", "-r", "localMachine", "My"}},
      {"no file", {"-add"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(Certmgr(c.arguments), 0);
  }
  // A failing exit status does not show that nothing was written, so the store itself is read
  // after all the cases.
  EXPECT_TRUE(TrustedRoots().empty());
}

}  // namespace
}  // namespace platform::ikev2
