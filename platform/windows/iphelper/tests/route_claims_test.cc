// Which routes a sweep removes where the protocol number marks nothing and only the claims
// record tells ours: in the IP Helper double's table, with claims of this process for live
// and stopped attempts, of a process that ended, of one that still runs and then crashes,
// and routes nobody claimed.
#include "platform/route_claims.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "route_records.h"
#include "testing/programs_together.h"

namespace {

namespace iphelper = platform::iphelper;
namespace route_claims = platform::route_claims;
using iphelper::ForwardRow;
using iphelper_testing::TunnelRoute;

constexpr std::uint64_t kLiveAttempt = 1;
constexpr std::uint64_t kStoppedAttempt = 2;

std::string ProgramBeside(const std::string& name) {
  char own[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, own, MAX_PATH);
  const std::string path(own, length < MAX_PATH ? length : 0);
  return path.substr(0, path.find_last_of("\\/") + 1) + name;
}

std::vector<std::string> ChildArguments(const char* mode, const ForwardRow& row) {
  return {"route_claim_child.exe", mode, "5", iphelper::ToDotted(row.destination), iphelper::ToDotted(row.mask),
          iphelper::ToDotted(row.nextHop), std::to_string(row.interfaceIndex)};
}

// The child that claims, adds and then waits: running until the test crashes it.
class HeldChild {
 public:
  explicit HeldChild(const ForwardRow& row) {
    std::string line;
    for (const std::string& word : ChildArguments("hold", row)) {
      line += (line.empty() ? "\"" + ProgramBeside(word) : " \"" + word) + "\"";
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      ::CloseHandle(process.hThread);
      process_ = process.hProcess;
    }
  }
  ~HeldChild() {
    Crash();
    if (process_ != nullptr) ::CloseHandle(process_);
  }
  HeldChild(const HeldChild&) = delete;
  HeldChild& operator=(const HeldChild&) = delete;

  bool started() const { return process_ != nullptr; }
  bool running() const { return process_ != nullptr && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
  // Ends it as a crash would, without a word to anyone.
  void Crash() {
    if (!running()) return;
    ::TerminateProcess(process_, 9);
    ::WaitForSingleObject(process_, 60000);
  }

 private:
  HANDLE process_ = nullptr;
};

class ClaimsAlone : public iphelper_testing::DoubleMachine {
 protected:
  std::set<std::string> Destinations() const {
    std::vector<ForwardRow> rows;
    EXPECT_EQ(ip().GetForwardTable(rows), iphelper::kSuccess);
    std::set<std::string> destinations;
    for (const ForwardRow& row : rows) {
      if (row.interfaceIndex == iphelper_testing::kTunnelIndex) destinations.insert(iphelper::ToDotted(row.destination));
    }
    return destinations;
  }

  void ClaimAndAdd(const ForwardRow& row, std::uint64_t attempt) const {
    ASSERT_TRUE(route_claims::Claim(row, attempt).recorded);
    ASSERT_EQ(ip().CreateForwardEntry(row), iphelper::kSuccess);
  }

  // An add as the engine makes it, of a route that is there already (the system answers
  // 5010): the claim stays when the route, as the table holds it, was ours before the claim,
  // and is withdrawn otherwise. Returns whether it was ours before.
  bool AddFoundThere(const ForwardRow& row, std::uint64_t attempt) const {
    const route_claims::Claimed claim = route_claims::Claim(row, attempt);
    EXPECT_TRUE(claim.recorded);
    EXPECT_EQ(ip().CreateForwardEntry(row), iphelper::kRouteExists);
    std::vector<ForwardRow> rows;
    EXPECT_EQ(ip().GetForwardTable(rows), iphelper::kSuccess);
    auto existing = std::find_if(rows.begin(), rows.end(), [&](const ForwardRow& held) {
      return held.destination == row.destination && held.nextHop == row.nextHop;
    });
    EXPECT_NE(existing, rows.end());
    const bool ours = existing != rows.end() && route_claims::OursBefore(*existing, claim);
    if (!ours) route_claims::Withdraw(row, attempt);
    return ours;
  }

  int Sweep(const std::set<std::uint64_t>& liveAttempts) const {
    return route_claims::RemoveUnowned(ip(), [&](std::uint64_t attempt) { return liveAttempts.count(attempt) != 0; });
  }

  std::vector<std::string> RecordFiles() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(RecordsFolder(), ignored)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string OwnRecord() const {
    FILETIME creation{}, exit{}, kernel{}, user{};
    ::GetProcessTimes(::GetCurrentProcess(), &creation, &exit, &kernel, &user);
    const std::uint64_t start = (static_cast<std::uint64_t>(creation.dwHighDateTime) << 32) | creation.dwLowDateTime;
    std::ifstream file(RecordsFolder() + "\\" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(start) +
                       ".routes");
    if (!file) return "(none)";
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Polls, with a bound only a hang reaches, until the table holds `destination`.
  bool WaitForRoute(const std::string& destination) const {
    for (int waited = 0; waited < 60000; waited += 20) {
      if (Destinations().count(destination) != 0) return true;
      ::Sleep(20);
    }
    return false;
  }
};

TEST_F(ClaimsAlone, ASweepRemovesOnlyRoutesRecordsNameWhoseOwnerIsGoneAndDropsTheirRecords) {
  const ForwardRow live = TunnelRoute("198.18.100.0");
  const ForwardRow ofStoppedAttempt = TunnelRoute("198.18.101.0");
  const ForwardRow unclaimed = TunnelRoute("198.18.102.0");  // protocol 3 like ours, but no record names it
  const ForwardRow ofEndedProcess = TunnelRoute("198.18.103.0");
  const ForwardRow ofRunningProcess = TunnelRoute("198.18.104.0");
  const ForwardRow claimedNeverAdded = TunnelRoute("198.18.105.0");
  // Claimed for the tunnel's interface, but the route there goes through the router.
  ForwardRow claimedOtherwise = TunnelRoute("198.18.106.0");
  ForwardRow addedOtherwise = claimedOtherwise;
  addedOtherwise.nextHop = iphelper::FromDotted(iphelper_testing::kRouterAddress);
  addedOtherwise.interfaceIndex = iphelper_testing::kTunnelIndex;

  ClaimAndAdd(live, kLiveAttempt);
  ClaimAndAdd(ofStoppedAttempt, kStoppedAttempt);
  ASSERT_EQ(ip().CreateForwardEntry(unclaimed), iphelper::kSuccess);
  ASSERT_TRUE(route_claims::Claim(claimedNeverAdded, kStoppedAttempt).recorded);
  ASSERT_TRUE(route_claims::Claim(claimedOtherwise, kStoppedAttempt).recorded);
  ASSERT_EQ(ip().CreateForwardEntry(addedOtherwise), iphelper::kSuccess);
  ASSERT_TRUE(testing_support::RunTogether({ChildArguments("exit", ofEndedProcess)}));
  HeldChild running(ofRunningProcess);
  ASSERT_TRUE(running.started());
  ASSERT_TRUE(WaitForRoute("198.18.104.0"));
  ASSERT_EQ(RecordFiles().size(), 3u) << "this process's, the ended child's and the running child's";
  EXPECT_TRUE(route_claims::Ours(live));
  EXPECT_TRUE(route_claims::Ours(ofEndedProcess));
  EXPECT_FALSE(route_claims::Ours(unclaimed));
  EXPECT_FALSE(route_claims::Ours(addedOtherwise));

  EXPECT_EQ(Sweep({kLiveAttempt}), 2);
  EXPECT_EQ(Destinations(), (std::set<std::string>{"198.18.100.0", "198.18.102.0", "198.18.104.0", "198.18.106.0"}));
  EXPECT_EQ(RecordFiles().size(), 2u) << "the ended child's record goes with its route";
  // The stopped attempt's claims go, whether their routes were deleted or never there.
  EXPECT_EQ(OwnRecord(), route_claims::ClaimText(live, kLiveAttempt));
  EXPECT_FALSE(route_claims::Ours(ofEndedProcess));

  // The running child crashes and the live attempt ends: their routes go at the next sweep,
  // and with them every record; what no record named stays.
  running.Crash();
  EXPECT_EQ(Sweep({}), 2);
  EXPECT_EQ(Destinations(), (std::set<std::string>{"198.18.102.0", "198.18.106.0"}));
  EXPECT_EQ(RecordFiles(), std::vector<std::string>{});
  EXPECT_EQ(OwnRecord(), "(none)");
}

TEST_F(ClaimsAlone, AClaimOfALiveAttemptKeepsARouteThatAStoppedOneAlsoNamed) {
  // An attempt stopped, and the next one claimed the same route before the sweep came.
  const ForwardRow route = TunnelRoute("198.18.110.0");
  ClaimAndAdd(route, kStoppedAttempt);
  ASSERT_TRUE(route_claims::Claim(route, kLiveAttempt).recorded);
  EXPECT_EQ(Sweep({kLiveAttempt}), 0);
  EXPECT_EQ(Destinations(), std::set<std::string>{"198.18.110.0"});
  EXPECT_EQ(OwnRecord(), route_claims::ClaimText(route, kLiveAttempt));
  EXPECT_EQ(Sweep({}), 1);
  EXPECT_EQ(Destinations(), std::set<std::string>{});
}

TEST_F(ClaimsAlone, TheSameRouteFoundAtAnAddStaysSomeoneElsesUnlessItWasOursBefore) {
  const ForwardRow users = TunnelRoute("198.18.130.0");  // another program's: protocol 3 like ours
  const ForwardRow ofStoppedAttempt = TunnelRoute("198.18.131.0");
  const ForwardRow ofEndedProcess = TunnelRoute("198.18.132.0");
  ASSERT_EQ(ip().CreateForwardEntry(users), iphelper::kSuccess);
  ClaimAndAdd(ofStoppedAttempt, kStoppedAttempt);
  ASSERT_TRUE(testing_support::RunTogether({ChildArguments("exit", ofEndedProcess)}));

  EXPECT_FALSE(AddFoundThere(users, kLiveAttempt));
  EXPECT_TRUE(AddFoundThere(ofStoppedAttempt, kLiveAttempt));
  EXPECT_TRUE(AddFoundThere(ofEndedProcess, kLiveAttempt));
  // Only the withdrawn line went; the stopped attempt's claim of the same route stays too.
  EXPECT_EQ(OwnRecord(), route_claims::ClaimText(ofStoppedAttempt, kStoppedAttempt) +
                             route_claims::ClaimText(ofStoppedAttempt, kLiveAttempt) +
                             route_claims::ClaimText(ofEndedProcess, kLiveAttempt));
  EXPECT_FALSE(route_claims::Ours(users));

  EXPECT_EQ(Sweep({kLiveAttempt}), 0) << "the live attempt holds what it took over";
  EXPECT_EQ(Destinations(), (std::set<std::string>{"198.18.130.0", "198.18.131.0", "198.18.132.0"}));
  EXPECT_EQ(Sweep({}), 2) << "the attempt stopped";
  EXPECT_EQ(Sweep({}), 0);
  EXPECT_EQ(Destinations(), std::set<std::string>{"198.18.130.0"});
  EXPECT_EQ(RecordFiles(), std::vector<std::string>{});
}

TEST_F(ClaimsAlone, ATableThatCannotBeReadKeepsEveryRecord) {
  const ForwardRow route = TunnelRoute("198.18.120.0");
  ClaimAndAdd(route, kStoppedAttempt);
  const auto machine = Read();
  {
    std::ofstream broken(MachineFile(), std::ios::binary);
    broken << "route that does not read\n";
  }
  EXPECT_EQ(Sweep({}), 0);
  EXPECT_EQ(OwnRecord(), route_claims::ClaimText(route, kStoppedAttempt)) << "its route may still be there";
  Write(machine);
  EXPECT_EQ(Sweep({}), 1);
  EXPECT_EQ(OwnRecord(), "(none)");
}

}  // namespace
