// Which marked routes a sweep removes: in a namespace's real table, with claims recorded by
// this process for live and ended attempts, by a process that still runs and by one that has
// ended, and routes nobody claimed, marked and unmarked.
#include "platform/route_claims.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host_path.h"
#include "platform/places.h"
#include "ras/process_identity.h"
#include "routing_stage.h"

extern char** environ;

namespace {

using iphelper_testing::Row;
using iphelper_testing::ShownRoutes;
using platform::iphelper::ForwardRow;
namespace iphelper = platform::iphelper;
namespace netns = testing_support;
namespace route_claims = platform::route_claims;

constexpr std::uint64_t kLiveAttempt = 1;
constexpr std::uint64_t kEndedAttempt = 2;

// A process of the test's own, so that records can name a process that runs and one that
// has ended and been reaped.
class ChildProcess {
 public:
  ChildProcess() {
    char sleep[] = "sleep", seconds[] = "60";
    char* arguments[] = {sleep, seconds, nullptr};
    if (::posix_spawnp(&pid_, "sleep", nullptr, nullptr, arguments, environ) != 0) pid_ = 0;
  }
  ~ChildProcess() { End(); }
  void End() {
    if (pid_ <= 0 || ended_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ended_ = true;
  }
  int pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
  bool ended_ = false;
};

class RouteClaims : public iphelper_testing::RoutingStage {
 protected:
  static ForwardRow Marked(ForwardRow row) {
    row.protocol = iphelper::kOwnRouteProtocol;
    return row;
  }

  void Add(const ForwardRow& row) const {
    long result = -1;
    Inside([&] { result = helper().CreateForwardEntry(row); });
    ASSERT_EQ(result, iphelper::kSuccess) << iphelper_testing::Describe(row);
  }

  void ClaimAndAdd(const ForwardRow& row, std::uint64_t attempt) const {
    ASSERT_TRUE(route_claims::Claim(row, attempt).recorded);
    Add(row);
  }

  // An add as the engine makes it, of a route that is there already: the claim stays when
  // the route, as the table holds it, was ours before the claim, and is withdrawn otherwise.
  // Returns whether it was ours before.
  bool AddFoundThere(const ForwardRow& row, std::uint64_t attempt) const {
    const route_claims::Claimed claim = route_claims::Claim(row, attempt);
    EXPECT_TRUE(claim.recorded);
    bool ours = false;
    Inside([&] {
      EXPECT_EQ(helper().CreateForwardEntry(row), iphelper::kRouteExists);
      std::vector<ForwardRow> rows;
      EXPECT_EQ(helper().GetForwardTable(rows), iphelper::kSuccess);
      for (const ForwardRow& existing : rows) {
        if (existing.destination == row.destination && existing.nextHop == row.nextHop) {
          ours = route_claims::OursBefore(existing, claim);
        }
      }
    });
    if (!ours) route_claims::Withdraw(row, attempt);
    return ours;
  }

  int Sweep(const std::set<std::uint64_t>& liveAttempts) const {
    int deleted = -1;
    Inside([&] {
      deleted = route_claims::RemoveUnowned(
          helper(), [&](std::uint64_t attempt) { return liveAttempts.count(attempt) != 0; });
    });
    return deleted;
  }

  static std::string Folder() {
    return platform::linux_host::HostPath(platform::places::RuntimeDirectory()) + "/routes";
  }

  // A record's line for `row`: "ATTEMPT DESTINATION MASK NEXTHOP INTERFACE".
  static std::string ClaimLine(std::uint64_t attempt, const ForwardRow& row) {
    char line[96];
    std::snprintf(line, sizeof line, "%llu %08x %08x %08x %u\n", static_cast<unsigned long long>(attempt),
                  row.destination, row.mask, row.nextHop, row.interfaceIndex);
    return line;
  }

  // A record file as another process leaves it: "PID-START.routes", a line per route.
  static std::string WriteForeignRecord(int pid, std::uint64_t startTime, const ForwardRow& row) {
    std::filesystem::create_directories(Folder());
    const std::string path = Folder() + "/" + std::to_string(pid) + "-" + std::to_string(startTime) + ".routes";
    std::ofstream(path) << ClaimLine(7, row);
    return path;
  }

  static std::string OwnRecord() {
    const std::string path = Folder() + "/" + std::to_string(::getpid()) + "-" +
                             std::to_string(platform::ras_host::ProcessStartTime(::getpid()).value_or(0)) + ".routes";
    std::ifstream file(path);
    if (!file) return "(none)";
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  // The destinations of the namespace's routes that carry the mark, as `ip` shows them.
  std::set<std::string> MarkedDestinations() const {
    std::set<std::string> destinations;
    std::istringstream lines(ShownRoutes(space(), "proto 75"));
    for (std::string line; std::getline(lines, line);) destinations.insert(line.substr(0, line.find(' ')));
    return destinations;
  }

  ForwardRow ViaRouter(const std::string& destination) const {
    return Row(destination, "255.255.255.0", netns::kRouterAddress, ethernetIndex(), 5);
  }
};

TEST_F(RouteClaims, ASweepRemovesMarkedRoutesNoLiveAttemptOwnsAndNothingElse) {
  ChildProcess running;
  ASSERT_GT(running.pid(), 0);
  auto runningStart = platform::ras_host::ProcessStartTime(running.pid());
  ASSERT_TRUE(runningStart.has_value());
  ChildProcess ended;
  ASSERT_GT(ended.pid(), 0);
  auto endedStart = platform::ras_host::ProcessStartTime(ended.pid());
  ASSERT_TRUE(endedStart.has_value());
  ended.End();

  const ForwardRow live = Marked(ViaRouter("198.18.100.0"));
  const ForwardRow ofEndedAttempt = Marked(ViaRouter("198.18.101.0"));
  const ForwardRow unmarked = ViaRouter("198.18.102.0");
  const ForwardRow unclaimed = Marked(ViaRouter("198.18.103.0"));
  const ForwardRow ofEndedProcess = Marked(ViaRouter("198.18.104.0"));
  const ForwardRow ofRunningProcess = Marked(ViaRouter("198.18.105.0"));
  // Claimed through the router, added into the tunnel: the claim is not for this route.
  const ForwardRow claimedOtherwise = Marked(ViaRouter("198.18.106.0"));
  const ForwardRow addedOtherwise = Marked(Row("198.18.106.0", "255.255.255.0", netns::kTunAddress, tunIndex(), 5));

  ClaimAndAdd(live, kLiveAttempt);
  ClaimAndAdd(ofEndedAttempt, kEndedAttempt);
  ClaimAndAdd(unmarked, kEndedAttempt);
  Add(unclaimed);
  const std::string endedRecord = WriteForeignRecord(ended.pid(), *endedStart, ofEndedProcess);
  Add(ofEndedProcess);
  const std::string runningRecord = WriteForeignRecord(running.pid(), *runningStart, ofRunningProcess);
  Add(ofRunningProcess);
  ASSERT_TRUE(route_claims::Claim(claimedOtherwise, kLiveAttempt).recorded);
  Add(addedOtherwise);
  ASSERT_EQ(MarkedDestinations(), (std::set<std::string>{"198.18.100.0/24", "198.18.101.0/24", "198.18.103.0/24",
                                                         "198.18.104.0/24", "198.18.105.0/24", "198.18.106.0/24"}));

  EXPECT_EQ(Sweep({kLiveAttempt}), 4);
  EXPECT_EQ(MarkedDestinations(), (std::set<std::string>{"198.18.100.0/24", "198.18.105.0/24"}));
  EXPECT_NE(ShownRoutes(space(), "198.18.102.0/24"), "") << "a route without the mark is never ours";
  EXPECT_FALSE(std::filesystem::exists(endedRecord)) << "the record of a process that ended goes with its routes";
  EXPECT_TRUE(std::filesystem::exists(runningRecord));
  // The ended attempt's claims are dropped, the live one's kept.
  const std::string kept = OwnRecord();
  std::istringstream keptLines(kept);
  int keptCount = 0;
  for (std::string line; std::getline(keptLines, line); ++keptCount) EXPECT_TRUE(line.starts_with("1 ")) << line;
  EXPECT_EQ(keptCount, 2) << kept;

  // The live attempt ends, then the other process: their routes go at the next sweeps.
  EXPECT_EQ(Sweep({}), 1);
  EXPECT_EQ(MarkedDestinations(), (std::set<std::string>{"198.18.105.0/24"}));
  EXPECT_EQ(OwnRecord(), "(none)");
  running.End();
  EXPECT_EQ(Sweep({}), 1);
  EXPECT_EQ(MarkedDestinations(), (std::set<std::string>{}));
  EXPECT_FALSE(std::filesystem::exists(runningRecord));
  EXPECT_NE(ShownRoutes(space(), "198.18.102.0/24"), "");
}

TEST_F(RouteClaims, TheSameRouteFoundAtAnAddWasOursOnlyWhenItCarriesTheMark) {
  const ForwardRow users = ViaRouter("198.18.110.0");
  const ForwardRow ofEndedAttempt = Marked(ViaRouter("198.18.111.0"));
  Add(users);
  ClaimAndAdd(ofEndedAttempt, kEndedAttempt);

  EXPECT_FALSE(AddFoundThere(Marked(users), kLiveAttempt));
  EXPECT_TRUE(AddFoundThere(ofEndedAttempt, kLiveAttempt));
  EXPECT_EQ(OwnRecord(), ClaimLine(kEndedAttempt, ofEndedAttempt) + ClaimLine(kLiveAttempt, ofEndedAttempt))
      << "only the withdrawn line went";

  EXPECT_EQ(Sweep({kLiveAttempt}), 0);
  EXPECT_EQ(Sweep({}), 1);
  EXPECT_EQ(MarkedDestinations(), (std::set<std::string>{}));
  EXPECT_NE(ShownRoutes(space(), "198.18.110.0/24"), "");
  EXPECT_EQ(OwnRecord(), "(none)");
}

}  // namespace
