// Reading the DNS servers out of a resolver configuration text.
#include "iphelper/resolv_conf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace {

using platform::iphelper_host::NameServers;
using platform::iphelper_host::ReadNameServers;

// Each text is read on its own and compared as a whole list, so order counts. The rule for
// addresses is stricter than inet_addr's: "198.18.1" is refused here, though inet_addr would take
// it as 198.18.0.1.
TEST(NameServers, KeepsTheIpv4ServersOfNameserverLinesInOrder) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::uint32_t> servers;
  };
  const Case cases[] = {
      {"one", "nameserver 198.18.0.53\n", {0xC6120035}},
      {"order kept", "nameserver 198.18.0.3\nnameserver 198.18.0.1\nnameserver 198.18.0.2\n",
       {0xC6120003, 0xC6120001, 0xC6120002}},
      {"IPv6 passed over", "nameserver 2001:db8::1\nnameserver 198.18.0.1\n", {0xC6120001}},
      {"other keywords", "search example\noptions ndots:2\ndomain example\nnameserver 198.18.0.1\n", {0xC6120001}},
      {"comments", "# nameserver 198.18.0.9\n; nameserver 198.18.0.8\nnameserver 198.18.0.1\n", {0xC6120001}},
      {"tabs, carriage returns, trailing words",
       "nameserver\t198.18.0.1\r\nnameserver   198.18.0.2  # office\n", {0xC6120001, 0xC6120002}},
      {"no final line break", "nameserver 198.18.0.1", {0xC6120001}},
      {"keyword must start the line", " nameserver 198.18.0.1\n", {}},
      {"keyword must stand alone", "nameservers 198.18.0.1\nnameserver198.18.0.2\n", {}},
      {"no address", "nameserver\nnameserver   \n", {}},
      {"not a dotted quad", "nameserver 198.18.1\nnameserver 198.18.0.256\nnameserver server.example\n", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure; the loop goes on to the remaining cases.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameServers(c.text), c.servers);
  }
}

TEST(ReadNameServers, AMissingFileHasNone) {
  testing_support::TempDir dir;
  EXPECT_TRUE(ReadNameServers(dir.File("resolv.conf")).empty());
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before the next line reads it.
  std::ofstream(dir.File("resolv.conf")) << "nameserver 198.18.0.53\n";
  EXPECT_EQ(ReadNameServers(dir.File("resolv.conf")), std::vector<std::uint32_t>{0xC6120035});
}

}  // namespace
