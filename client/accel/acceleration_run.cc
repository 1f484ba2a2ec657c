#include "accel/acceleration_run.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "accel/result_report.h"
#include "catalogue/carrier.h"
#include "common/status_keys.h"
#include "common/text.h"
#include "core/status_handshake.h"
#include "engine/dialnet.h"
#include "platform/clock.h"
#include "platform/fs.h"

namespace accel {
namespace {

namespace status = common::status;

// Serves both as the page's choice for automatic and as the bound of the fallback: automatic dials
// modes 0 to 2 and has used up a pass when attemptMode_ reaches 3.
constexpr int kAutomaticMode = 3;
constexpr std::size_t kTriedNamesLimit = 6;
constexpr std::uint32_t kStopGraceMs = 1000;
constexpr std::uint32_t kFallbackPauseMs = 500;
constexpr std::uint32_t kSecondPassPauseMs = 1000;
constexpr std::uint32_t kSuccessPauseMs = 50;
constexpr const char* kChoosingNodeText = "正在选择加速节点.....";
constexpr const char* kLogFile = "log\\Acceleration.log";

class Run {
 public:
  Run(RunContext& context, pages::RunNumber run) : c_(context), state_(context.state), run_(run) {}

  // The choices are copied out of the shared state first, so a change on the pages during the run
  // cannot mix two modes or kinds in one run.
  void Go() {
    core::BeginAttempt(c_.settings);
    platform::fs::DeleteFile(platform::fs::InstallDirectory() + kLogFile);
    modeIndex_ = state_.modeIndex;
    accelKind_ = state_.accelKind;
    loginService_ = state_.loginService;
    automatic_ = modeIndex_ == kAutomaticMode;
    attemptMode_ = FirstMode();
    c_.panel.SetText(PanelLabel::Status, kChoosingNodeText);
    const bool nodeSwitch = state_.nodeSwitch == 1;
    state_.speedSetOpened = 0;
    // Names tried earlier matter only while the user is switching nodes; a fresh start forgets
    // them.
    if (!nodeSwitch) c_.nodes.ClearTriedNodeNames();

    game_ = FindGame(c_.games, state_.CurrentGame());
    if (game_ == nullptr) return Fail(std::string(kUnknownGameText));
    // Both conditions are needed: a game with an empty route field gets the smart acceleration
    // even when accelKind_ is not 0.
    gameAcceleration_ = accelKind_ != 0 && !(*game_)[catalogue::kRoute].empty();

    if (!ChooseNode(nodeSwitch)) return;
    Dial(attemptMode_);
    const std::string label = KindLabel(gameAcceleration_, loginService_);
    for (PanelLabel kindLabel : {PanelLabel::Status1, PanelLabel::Status2}) {
      c_.panel.SetText(kindLabel, label);
      c_.panel.SetVisible(kindLabel, true);
    }
    state_.speedSetOpened = 0;
    dialTick_ = platform::clock::TickCount();
    Watch();
  }

 private:
  int FirstMode() const { return automatic_ ? 0 : modeIndex_; }

  bool Stopping() const { return state_.runs.StopRequested(run_); }

  // A stop control owns the display; the run only stops the engine once more.
  void EndStopped() {
    platform::clock::Sleep(kStopGraceMs);
    c_.engine.stopAcceleration();
  }

  void Fail(const std::string& text) {
    // Asked to end meanwhile, the run leaves the panel to the stop (or to the run after it).
    if (Stopping()) return EndStopped();
    c_.panel.SetText(PanelLabel::Status2, text);
    c_.panel.SelectPage(PanelPage::Failure);
    c_.engine.stopAcceleration();
  }

  // Until the node lists are built; false when the run was asked to end first. The choice
  // would wait too, but without looking at the stop.
  bool AwaitNodeLists() {
    while (!c_.nodes.NodeListsReady()) {
      if (Stopping()) return false;
      platform::clock::Sleep(1);
    }
    return true;
  }

  bool ChooseNode(bool nodeSwitch) {
    const bool listsWereReady = c_.nodes.NodeListsReady();
    if (!AwaitNodeLists()) {
      EndStopped();
      return false;
    }
    // Lists built while the run waited are probed again, as the choice does when it waits.
    bool probed = listsWereReady && state_.speedSetOpened != 0;
    node_ = c_.nodes.ChooseNodeForRun(nodeSwitch, (*game_)[catalogue::kNodes], catalogue::CarrierCode(), probed);
    state_.speedSetOpened = probed ? 1 : 0;
    if (c_.nodes.TriedNodeNames().size() >= kTriedNamesLimit) c_.nodes.ClearTriedNodeNames();
    if (Stopping()) {
      EndStopped();
      return false;
    }
    if (!node_) {
      Fail(std::string(kNoNodeText));
      return false;
    }
    return true;
  }

  // The end flag of the attempt before still reads 1 until the engine's dial routine starts;
  // cleared here, it cannot be taken for this attempt's end.
  void Dial(int mode) {
    c_.settings.WritePlain(status::kSection, status::kEndFlag, "0");
    const std::string& server = (*node_)[catalogue::kRowServerIp];
    const std::string& gsroute = (*game_)[catalogue::kGsroute];
    if (gameAcceleration_) {
      c_.engine.gameAcceleration(server.c_str(), c_.account.c_str(), c_.password.c_str(), mode, loginService_,
                       (*game_)[catalogue::kRoute].c_str(), gsroute.c_str());
    } else {
      c_.engine.smartAcceleration(server.c_str(), c_.account.c_str(), c_.password.c_str(), mode, loginService_,
                        gsroute.c_str());
    }
  }

  // What is left of the attempt's 10 000 ms; a redial runs on its first dial's time.
  std::uint32_t TimeLeft() const {
    // Unsigned subtraction stays right when the tick counter wraps. With 3500 ms gone 6500 remain;
    // from 10 000 ms on the result is 0 rather than a huge wrapped number.
    const std::uint32_t elapsed = platform::clock::TickCount() - dialTick_;
    return elapsed >= kAttemptTimeoutMs ? 0 : kAttemptTimeoutMs - elapsed;
  }

  std::string Status(const char* key, const char* fallback) const {
    return c_.settings.ReadPlain(status::kSection, key, fallback);
  }

  // Each pass waits for one attempt to end, then either returns or dials again and loops. The
  // watch is rebuilt every time because the time left differs.
  void Watch() {
    int redials = 0;
    bool secondPass = false;
    for (;;) {
      core::AttemptWatch watch;
      watch.stopRequested = [this] { return Stopping(); };
      watch.timeoutMs = TimeLeft();
      watch.endAttemptOnTimeout = automatic_;
      switch (core::AwaitAttemptEnd(c_.settings, watch)) {
        case core::AttemptEnd::Stopped:
          return EndStopped();
        case core::AttemptEnd::TimedOut:
          return Fail(std::string(kFailurePrefix) + std::string(kTimedOutCode));
        case core::AttemptEnd::Succeeded:
          // redials is never reset, so the confirming dial happens once per run: if it fails and a
          // fallback attempt then succeeds, that success goes straight to the routes. dialTick_ is
          // deliberately left alone here.
          if (redials == 0) {
            Dial(common::ReadNumber(Status(status::kTunnelMode, "")));
            redials = 1;
            continue;
          }
          c_.settings.WritePlain(status::kSection, status::kSpeedSuccess, "0");
          // A routing failure ends the run at once, without trying another mode.
          if (c_.engine.addRouting() != 0) return Fail(std::string(kFailurePrefix) + std::string(kRoutingFailedCode));
          return Succeed();
        case core::AttemptEnd::Failed:
          break;
      }
      // The mode is dialed before it is incremented, so mode 0, already dialed by Go, comes again:
      // attemptMode_ 0 dials 0, 1 dials 1, 2 dials 2 and leaves 3, which closes this branch. A
      // fixed mode never enters it.
      if (automatic_ && attemptMode_ < kAutomaticMode) {
        c_.engine.stopAcceleration();
        platform::clock::Sleep(kFallbackPauseMs);
        if (Stopping()) return EndStopped();
        Dial(attemptMode_);
        dialTick_ = platform::clock::TickCount();
        ++attemptMode_;
      } else if (secondPass) {
        return Fail(std::string(kFailurePrefix) + Status(status::kErrorCode, ""));
      } else {
        // Starts the second and last pass from the first mode; in automatic the branch above then
        // walks 0, 1, 2 again.
        c_.engine.stopAcceleration();
        attemptMode_ = FirstMode();
        if (Stopping()) return EndStopped();
        platform::clock::Sleep(kSecondPassPauseMs);
        // Success needs this flag at 1, so a value left from the earlier pass must not count for
        // the new dial.
        c_.settings.WritePlain(status::kSection, status::kSpeedSuccess, "0");
        Dial(attemptMode_);
        dialTick_ = platform::clock::TickCount();
        secondPass = true;
      }
    }
  }

  void Succeed() {
    platform::clock::Sleep(kSuccessPauseMs);
    // A stop that came during the pause owns the display: the tunnel goes, nothing shows.
    if (Stopping()) return EndStopped();
    const std::string tunnelMode = Status(status::kTunnelMode, "");
    // Text goes in before the page is selected, so the page does not appear with an old result.
    c_.panel.SetText(PanelLabel::Status1, SuccessText((*node_)[catalogue::kRowServerName],
                                                      (*node_)[catalogue::kRowLatencyText], tunnelMode));
    c_.panel.SelectPage(PanelPage::Success);
    if (c_.liveMeter != nullptr) c_.liveMeter->Start(c_.panel, (*node_)[catalogue::kRowServerIp]);
    SubmitResultReport(c_.account, (*node_)[catalogue::kRowServerIp],
                       common::ReadNumber((*game_)[catalogue::kGid]), accelKind_, TunnelWord(tunnelMode),
                       loginService_);
  }

  RunContext& c_;
  pages::ClientState& state_;
  const pages::RunNumber run_;
  // The choices of the pages when the run started.
  int modeIndex_ = 0;
  int accelKind_ = 0;
  int loginService_ = 0;
  bool automatic_ = false;
  int attemptMode_ = 0;
  const catalogue::GameRecord* game_ = nullptr;
  bool gameAcceleration_ = false;
  std::optional<catalogue::NodeRow> node_;
  std::uint32_t dialTick_ = 0;
};

}  // namespace

EngineExports DialnetExports() {
  return EngineExports{&SmartAcceleration, &GameAcceleration, &AddRouting, &StopAcceleration};
}

void AccelerationRun(RunContext& context, pages::RunNumber run) {
  pages::AccelerationRuns& runs = context.state.runs;
  const bool followsAnotherRun = runs.AwaitTurn(run);
  // Asked to end before its turn, the run has nothing of its own to undo.
  if (!runs.StopRequested(run)) {
    if (followsAnotherRun) {
      // The earlier run may have brought its tunnel up or shown its page after this run began.
      context.engine.stopAcceleration();
      context.panel.SelectPage(PanelPage::Accelerating);
    }
    Run(context, run).Go();
  }
  runs.End(run);
}

pages::RunNumber StartAccelerationRun(RunContext context) {
  context.panel.SelectPage(PanelPage::Accelerating);
  const pages::RunNumber run = context.state.runs.Begin();
  context.engine.stopAcceleration();
  if (context.liveMeter != nullptr) context.liveMeter->Stop();
  std::thread([context = std::move(context), run]() mutable { AccelerationRun(context, run); }).detach();
  return run;
}

}  // namespace accel
