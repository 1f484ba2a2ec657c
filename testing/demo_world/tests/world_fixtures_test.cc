// The addresses the demo world answers, read from the service's fixtures.
#include <gtest/gtest.h>

#include <fstream>

#include "demo_world/world_fixtures.h"
#include "testing/reference_service.h"
#include "testing/temp_dir.h"

namespace demo_world {
namespace {

// googletest builds a new fixture object for each test, so each one gets its own folder_ and sees
// only the files it wrote.
class WorldFixturesTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // test reads it.
  void Write(const char* name, const std::string& text) { std::ofstream(folder_.path() / name) << text; }
  testing_support::TempDir folder_;
};

TEST_F(WorldFixturesTest, NodesWithDottedAddressesOnly) {
  Write("nodes.xml",
        "<servers><server><id>1</id><servername>华东一区</servername><serverip>198.18.64.11</serverip><pingip>198.18.96.11</pingip></server>\n"
        "<server><id>2</id><serverip>node.example</serverip><pingip>198.18.96.12</pingip></server>\n"
        "<server><id>3</id><serverip>198.18.64.13</serverip></server>\n"
        "<server><id>4</id><serverip>198.18.64.14</serverip><pingip>198.18.96.14</pingip></server></servers>");
  // Server 2 drops out for its host name and server 3 for its lack of a pingip. Server 4 stays,
  // because a missing name only leaves the name empty.
  EXPECT_EQ(ReadFixtureNodes(folder_.path()),
            (std::vector<FixtureNode>{{"198.18.64.11", "198.18.96.11", "华东一区"}, {"198.18.64.14", "198.18.96.14", ""}}));
}

TEST_F(WorldFixturesTest, OneServerPerRangeAtItsFirstHostAddress) {
  Write("games.xml",
        "<games><game><route>198.18.10.0:255.255.255.0|198.18.20.7:255.255.254.0</route>"
        "<gsroute>198.18.202.16:255.255.255.240|198.18.10.0:255.255.255.0</gsroute></game>"
        "<game><route></route><gsroute>198.18.9.0:255.0.255.0|bad:255.255.255.0|198.18.8.8:255.255.255.255|"
        "198.18.7.0</gsroute></game></games>");
  const auto ranges = ReadGameRanges(folder_.path());
  ASSERT_EQ(ranges.size(), 4u) << "the repeated range counts once; the malformed ones not at all";
  EXPECT_TRUE(ranges[1].Contains("198.18.21.255")) << "198.18.20.7:255.255.254.0 is 198.18.20.0/23";
  EXPECT_FALSE(ranges[1].Contains("198.18.22.0"));
  EXPECT_EQ(ReadGameServers(folder_.path()),
            (std::vector<std::string>{"198.18.10.1", "198.18.20.1", "198.18.202.17"}));
}

// The demo relies on it: no node address falls inside a game's range, or a game's routes
// through the tunnel would carry the tunnel itself, or the probes.
TEST(ShippedFixturesTest, NodeAddressesStayClearOfTheGameRanges) {
  const auto nodes = ReadFixtureNodes(testing_support::DefaultFixtures());
  // Without nodes or ranges the loops below would check nothing and the test would pass emptily.
  ASSERT_FALSE(nodes.empty());
  const auto ranges = ReadGameRanges(testing_support::DefaultFixtures());
  ASSERT_FALSE(ranges.empty());
  ASSERT_TRUE(ranges.front().Contains("198.18.10.200")) << "the first game's first route, 198.18.10.0/24";
  for (const FixtureNode& node : nodes) {
    for (const std::string& address : {node.serverAddress, node.probeAddress}) {
      SCOPED_TRACE(address);
      EXPECT_TRUE(address.starts_with("198.18.") || address.starts_with("198.19."));
      for (const GameRange& range : ranges) EXPECT_FALSE(range.Contains(address));
    }
  }
}

}  // namespace
}  // namespace demo_world
