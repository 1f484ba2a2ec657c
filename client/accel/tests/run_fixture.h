// The run's surroundings in tests: the engine library in its temporary installation (the
// process in a network namespace of its own, the scaled clock at a fifth), the scripted
// dialer playing the nodes, the reference service recording the reports, a node lookup of
// fixed records and a recording main panel.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "accel/acceleration_run.h"
#include "accel/client_state.h"
#include "catalogue/node_lists.h"
#include "core/user_settings.h"
#include "installed_engine.h"
#include "recording_panel.h"
#include "testing/reference_service.h"
#include "testing/temp_dir.h"

namespace accel_test {

inline constexpr const char* kNodeA = "198.18.64.1";
inline constexpr const char* kNodeB = "198.18.64.2";
inline constexpr const char* kAccount = "demo@kestro.example";

// The engine's StopAcceleration, counted on its way in.
extern std::atomic<int> stops;
std::intptr_t CountedStop();

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stops the engine and waits until its connections and disconnect commands are gone.
  static void StopAndWaitIdle();
  // Between the cases of a test: the engine idle, the installation emptied.
  static void StartOver() {
    StopAndWaitIdle();
    engine_test::ResetInstallation();
  }
  // The entries the dialer was asked to dial for `server`, in order.
  static std::vector<std::string> DialedEntries(const std::string& server);
  // The modes of the engine's start calls since the run began, as the engine logs them
  // (mode + 1: "1" is IKEv2, "2" L2TP, "3" PPTP).
  static std::vector<std::string> StartedModes();

  // Runs a new run of state_ on this thread to its end.
  void RunToItsEnd(accel::RunContext& context) { accel::AccelerationRun(context, state_.runs.Begin()); }

  // Called on the run's thread as the node choice looks the game's nodes up (where the
  // client fetches the node directory); none when empty.
  std::function<void()> duringLookup_;

  // The run's context showing on `panel`, without the success page's measuring (a test of
  // it gives the run a meter of its own, which ends before its panel).
  accel::RunContext ContextFor(RecordingPanel& panel) {
    accel::RunContext context{state_, kGames, nodes_, kAccount, "demo1234", settings_, panel};
    context.liveMeter = nullptr;
    return context;
  }

  static const catalogue::GameCatalogue kGames;

  catalogue::CMyCallBack results_;
  catalogue::CPingThread pinger_;
  catalogue::NodeLists nodes_;
  pages::ClientState state_;
  RecordingPanel panel_;
  core::UserSettings settings_;
  testing_support::TempDir scratch_;
  testing_support::ReferenceService service_{testing_support::DefaultFixtures(), scratch_.path() / "records.jsonl"};
  accel::RunContext context_{ContextFor(panel_)};

 public:
  RunTest();
};

}  // namespace accel_test
