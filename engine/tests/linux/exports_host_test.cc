// The engine through its exports under faults only this host can impose on a test: a link
// where the log would be, threads that cannot start, a standard output without a reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/dialnet.h"
#include "engine_fixture.h"
#include "testing/files.h"
#include "testing/host_faults.h"
#include "testing/scripted_dialer.h"

namespace engine_test {
namespace {

constexpr const char* kServer = "198.18.1.1";
const std::string kConnectSoon = testing_support::ConnectScript("ppp0", "198.18.9.2");

void Smart(int mode) { SmartAcceleration(kServer, "player", "pw", mode, 0, ""); }

using ExportsTest = EngineTest;

// The engine runs as root; whoever can write its log folder must not have it write
// elsewhere through a link put where the log would be.
TEST_F(ExportsTest, TheLogIsNeverWrittenThroughALinkAtItsPath) {
  const std::filesystem::path folder = Installed().installDir / "log";
  const std::filesystem::path elsewhere = Installed().installDir / "elsewhere";
  std::filesystem::create_directories(folder);
  std::ofstream(elsewhere, std::ios::binary) << "keep\n";
  std::filesystem::create_symlink(elsewhere, folder / "Acceleration.log");
  WriteScript(kServer, kConnectSoon);
  Smart(1);
  EXPECT_TRUE(WaitUntil([] { return Status("issuccess") == "1"; })) << "the dial went on";
  EXPECT_EQ(testing_support::ReadFileBytes(elsewhere), "keep\n");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "Acceleration.log"));
  std::filesystem::remove(elsewhere);
}

TEST_F(ExportsTest, AThreadThatCannotStartIsLoggedAndNoExceptionLeavesTheEngine) {
  WriteScript(kServer, "silence\n");
  std::intptr_t stopped = 0;
  {
    testing_support::ThreadsCannotStart noThreads;
    ASSERT_TRUE(noThreads.imposed());
    Smart(1);
    stopped = StopAcceleration();
  }
  EXPECT_TRUE(LogHas("无法启动拨号线程"));
  EXPECT_EQ(stopped, -1);
}

TEST_F(ExportsTest, AStandardOutputWithoutAReaderDoesNotEndTheHost) {
  int routed = -1;
  {
    testing_support::StdoutWithoutReader noReader;
    ASSERT_TRUE(noReader.imposed());
    // The route set-up lists the adapters on standard output.
    routed = AddRouting();
  }
  EXPECT_EQ(routed, 0) << "the set-up ran to its end";
}

}  // namespace
}  // namespace engine_test
