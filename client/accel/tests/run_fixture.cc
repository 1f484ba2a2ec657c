#include "run_fixture.h"

#include "engine/dialnet.h"
#include "platform/ras.h"
#include "testing/scripted_dialer.h"

namespace accel_test {
namespace {

using engine_test::Installed;

// Node A is the one super node, so the automatic choice takes it; node B is an advanced
// node, which only a pick by the user dials. Both answer "NoPing" (their probe address
// resolves nowhere).
catalogue::NodeRecord Record(const std::string& id, const std::string& name, const char* server,
                             const std::string& rank) {
  return {id, name, server, "no host", rank, "5", "349", "0", "1", "35%"};
}

std::vector<catalogue::NodeRecord> Lookup(const std::vector<std::string>& ids) {
  std::vector<catalogue::NodeRecord> found;
  for (const std::string& id : ids) {
    if (id == "1") found.push_back(Record("1", "华东电信一区", kNodeA, "100"));
    if (id == "2") found.push_back(Record("2", "Node-B", kNodeB, "50"));
  }
  return found;
}

}  // namespace

std::atomic<int> stops{0};
std::intptr_t CountedStop() {
  ++stops;
  return StopAcceleration();
}

const catalogue::GameCatalogue RunTest::kGames = {
    {"星环远征", "198.18.10.0:255.255.255.0", "1,2", "h", "198.18.200.0:255.255.255.0", "starring", "1001"},
    {"灯塔小镇", "", "1,2", "q", "198.18.201.0:255.255.255.0", "lighthouse", "1004"},
    {"孤岛", "198.18.12.0:255.255.255.0", "9", "q", "", "island", "1006"},
};

RunTest::RunTest()
    : nodes_(pinger_, results_,
             [this](const std::vector<std::string>& ids) {
               if (duringLookup_) duringLookup_();
               return Lookup(ids);
             }),
      settings_((Installed().installDir / "user.ini").string()) {}

void RunTest::SetUp() {
  if (!Installed().isolated) GTEST_SKIP() << "needs a network namespace: " << Installed().whyNotIsolated;
  engine_test::ResetInstallation();
  state_.SetCurrentGame("星环远征");
}

void RunTest::TearDown() {
  if (Installed().isolated) StopAndWaitIdle();
}

void RunTest::StopAndWaitIdle() {
  StopAcceleration();
  EXPECT_TRUE(engine_test::WaitUntil([] { return platform::ras::ActiveConnections().empty(); }))
      << "a connection stayed up";
  // A disconnect command still on its way would end the next test's connection. The log may
  // have been emptied while commands of an earlier stop ran: their ends outnumber their starts.
  EXPECT_TRUE(engine_test::WaitUntil([] {
    const std::string commands = engine_test::CommandLog();
    return engine_test::CountOf(commands, "end cmd\n") >= engine_test::CountOf(commands, "cmd /c");
  })) << engine_test::CommandLog();
}

std::vector<std::string> RunTest::DialedEntries(const std::string& server) {
  std::vector<std::string> entries;
  for (const std::string& line : testing_support::ReadDialLog(Installed().scriptsDir, server)) {
    const std::size_t end = line.find(' ');
    if (line.starts_with("entry=")) entries.push_back(line.substr(6, end - 6));
  }
  return entries;
}

std::vector<std::string> RunTest::StartedModes() {
  std::vector<std::string> modes;
  const std::string log = engine_test::LogText();
  const std::string start = "正在准进行";
  for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
    const std::size_t mode = log.find("Mode", at);
    if (mode != std::string::npos) modes.push_back(log.substr(mode + 4, 1));
  }
  return modes;
}

}  // namespace accel_test
