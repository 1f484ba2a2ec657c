// The start of the dialer's system services against a scripted service manager and a clock
// the test advances itself.
#include "machine/service_starter.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::services::kRunning;
using platform::services::kStartPending;
using platform::services::kStopped;
using platform::services::Status;

// One service's script: the answers of its queries in order (the last one repeats), whether
// a start is accepted, and whether queries fail.
struct Script {
  std::vector<Status> answers;
  bool startAccepted = true;
  bool queryFails = false;
};

struct Log {
  std::vector<std::string> events;  // "open X", "query X", "start X", "sleep N"
};

class ScriptedService : public platform::services::Service {
 public:
  ScriptedService(std::string name, Script script, Log& log)
      : name_(std::move(name)), script_(std::move(script)), log_(log) {}
  bool Query(Status& status) override {
    log_.events.push_back("query " + name_);
    if (script_.queryFails || script_.answers.empty()) return false;
    status = script_.answers[std::min(next_, script_.answers.size() - 1)];
    ++next_;
    return true;
  }
  bool Start() override {
    log_.events.push_back("start " + name_);
    return script_.startAccepted;
  }

 private:
  std::string name_;
  Script script_;
  Log& log_;
  std::size_t next_ = 0;
};

class ScriptedManager : public platform::services::Manager {
 public:
  ScriptedManager(std::map<std::string, Script> scripts, Log& log) : scripts_(std::move(scripts)), log_(log) {}
  std::unique_ptr<platform::services::Service> Open(std::string_view name) override {
    auto it = scripts_.find(std::string(name));
    if (it == scripts_.end()) return nullptr;
    log_.events.push_back("open " + it->first);
    return std::make_unique<ScriptedService>(it->first, it->second, log_);
  }

 private:
  std::map<std::string, Script> scripts_;
  Log& log_;
};

struct FakeClock {
  std::uint32_t now = 0;
  Log* log = nullptr;
  core::ServiceClock Clock() {
    return {[this](std::uint32_t ms) {
              now += ms;
              log->events.push_back("sleep " + std::to_string(ms));
            },
            [this] { return now; }};
  }
};

Status Pending(std::uint32_t checkPoint, std::uint32_t waitHint) { return {kStartPending, checkPoint, waitHint}; }

std::vector<std::string> StartWith(std::map<std::string, Script> scripts) {
  Log log;
  FakeClock clock{0, &log};
  ScriptedManager manager(std::move(scripts), log);
  core::StartNeededServices(manager, clock.Clock());
  return log.events;
}

using Events = std::vector<std::string>;

TEST(ServiceStarter, PendingStartIsFollowedWhileItProgresses) {
  // Hint 30 s: polls every 3 s; each step advances the check point, so the wait outlasts the
  // hint until the service runs.
  Events events = StartWith({{"RasMan", {{{kStopped, 0, 0}, Pending(1, 30000), Pending(2, 30000), Pending(3, 30000),
                                    {kRunning, 0, 0}}}}});
  EXPECT_EQ(events, (Events{"open RasMan", "query RasMan", "start RasMan", "query RasMan", "sleep 3000",
                            "query RasMan", "sleep 3000", "query RasMan", "sleep 3000", "query RasMan"}));
}

TEST(ServiceStarter, StalledStartIsWaitedForAtMostItsHint) {
  // No progress: polls of 1000 ms (a tenth of 2500, clamped up) until more than 2500 ms passed.
  Events events = StartWith({{"IKEEXT", {{{kStopped, 0, 0}, Pending(7, 2500)}}}});
  EXPECT_EQ(events, (Events{"open IKEEXT", "query IKEEXT", "start IKEEXT", "query IKEEXT", "sleep 1000",
                            "query IKEEXT", "sleep 1000", "query IKEEXT", "sleep 1000", "query IKEEXT"}));
}

TEST(ServiceStarter, LongHintsPollAtMostEveryTenSeconds) {
  Events events = StartWith({{"BFE", {{{kStopped, 0, 0}, Pending(1, 200000), Pending(2, 200000), {kRunning, 0, 0}}}}});
  EXPECT_EQ(events, (Events{"open BFE", "query BFE", "start BFE", "query BFE", "sleep 10000", "query BFE",
                            "sleep 10000", "query BFE"}));
}

TEST(ServiceStarter, FailuresSkipToTheNextServiceInOrder) {
  Script running{{{kRunning, 0, 0}}};
  Script refused{{{kStopped, 0, 0}}, false};
  Script unreadable{{}, true, true};
  Script stopsDuringStart{{{kStopped, 0, 0}, Pending(1, 5000), {kStopped, 1, 0}}};
  Events events = StartWith({{"PolicyAgent", running},
                       {"EventLog", refused},
                       {"TapiSrv", unreadable},
                       {"Netman", stopsDuringStart}});
  EXPECT_EQ(events, (Events{"open PolicyAgent", "query PolicyAgent",  // running: untouched
                            "open EventLog", "query EventLog", "start EventLog",  // refused start
                            "open TapiSrv", "query TapiSrv",  // unreadable: skipped
                            "open Netman", "query Netman", "start Netman", "query Netman", "sleep 1000",
                            "query Netman"}));  // stopped while pending: no more waiting
}

}  // namespace
