// The DNS servers as a program sees them in a namespace with its own resolver configuration.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/netns.h"

namespace {

class DnsServers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing_support::NamespacesAvailable(why)) GTEST_SKIP() << why;
    space_ = std::make_unique<testing_support::NetworkNamespace>();
    ASSERT_TRUE(space_->created());
  }

  // What the probe prints inside the namespace with `resolvConf` as its configuration.
  std::string Probe(const std::string& resolvConf) {
    EXPECT_TRUE(space_->WriteResolvConf(resolvConf));
    testing_support::ProgramResult run = space_->Exec(DNS_PROBE_PATH, {});
    EXPECT_EQ(run.status, 0);
    return run.output;
  }

  std::unique_ptr<testing_support::NetworkNamespace> space_;
};

TEST_F(DnsServers, AreTheIpv4NameserversOfTheResolverConfigurationInOrder) {
  struct Case {
    const char* name;
    std::string resolvConf;
    std::string printed;
  };
  const Case cases[] = {
      {"one server", "nameserver 198.18.0.53\n", "result 0\n198.18.0.53\n"},
      {"three servers", "search example\nnameserver 198.18.0.3\nnameserver 198.19.0.1\nnameserver 198.18.0.2\n",
       "result 0\n198.18.0.3\n198.19.0.1\n198.18.0.2\n"},
      {"an IPv6 server passed over", "nameserver 2001:db8::53\nnameserver 198.18.0.53\n", "result 0\n198.18.0.53\n"},
      {"none", "# no servers\n", "result 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Probe(c.resolvConf), c.printed);
  }
}

}  // namespace
