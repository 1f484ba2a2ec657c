// cmdIKE run as the engine runs it, from a folder of its own with the double beside it: its
// connection is the service's, seen from this process after cmdIKE has ended.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ras.h"
#include "testing/files.h"
#include "testing/program_run.h"
#include "testing/scoped_environment.h"
#include "testing/scripted_dialer.h"
#include "testing/temp_dir.h"
#include "win32.h"

namespace {

namespace ras = platform::ras;
namespace fs = std::filesystem;

constexpr const char* kServer = "198.18.1.3";
constexpr const char* kOutputFile = "C:\\3.txt";

class CmdIkeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(scripts_.path());
    fs::copy_file(CMDIKE_PATH, programs_.path() / "cmdIKE.exe");
    fs::copy_file(RAS_DOUBLE_PATH, programs_.path() / "rasapi32.dll");
    ras::Entry entry;
    entry.vpnStrategy = ras::kVpnStrategyIkev2Only;
    entry.localPhoneNumber = kServer;
    ASSERT_EQ(ras::SetEntryProperties("Kestro", entry), 0);
    ::DeleteFileA(kOutputFile);
  }
  void TearDown() override {
    for (const ras::ActiveConnection& connection : ras::ActiveConnections()) ras::HangUp(connection.connection);
    ::DeleteFileA(kOutputFile);
  }

  long RunCmdIke(const std::string& script) {
    testing_support::WriteDialScript(scripts_.path(), kServer, script);
    return testing_support::RunWithInput(programs_.path() / "cmdIKE.exe", "Kestro player", "Pa55 word\r\n");
  }

  testing_support::TempDir programs_, scripts_;
  testing_support::ScopedEnvironment folder_{"KESTRO_DIAL_SCRIPTS", scripts_.path().string()};
};

TEST_F(CmdIkeTest, AConnectionOutlivesCmdIkeAndItsOutputEndsWithTheEntryAndAFullStop) {
  EXPECT_EQ(RunCmdIke("expect-password Pa55 word\n" + testing_support::ConnectScript("WAN", "198.18.9.2")), 0);
  const std::string output = testing_support::ReadFileBytes(kOutputFile);
  EXPECT_NE(output.find("已连接 Kestro。\r\n"), std::string::npos) << output;
  auto active = ras::ActiveConnections();
  ASSERT_EQ(active.size(), 1u) << "the service keeps the connection cmdIKE made";
  EXPECT_EQ(active[0].entryName, "Kestro");
  EXPECT_EQ(ras::HangUpEntry("Kestro"), 0);
  for (const std::string& line : testing_support::ReadDialLog(scripts_.path(), kServer)) {
    EXPECT_EQ(line.find("Pa55"), std::string::npos) << "the password never rides on a command line";
  }
}

TEST_F(CmdIkeTest, AFailureEndsWithTheErrorNumberAndAFullStopAndLeavesNoConnection) {
  EXPECT_EQ(RunCmdIke("state 0 10\nerror 809 10\n"), 809 & 0xFF);
  const std::string output = testing_support::ReadFileBytes(kOutputFile);
  EXPECT_NE(output.find("连接失败，错误 809。\r\n"), std::string::npos) << output;
  EXPECT_TRUE(ras::ActiveConnections().empty());
}

}  // namespace
