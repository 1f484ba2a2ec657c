// The acceleration run: one thread that takes the current game from a node choice through
// the engine's dial, its confirmation and its fallbacks across the tunnel modes to the
// routes, shows the outcome on the main panel and reports a success to the service.
//
// The engine is reached only through its exports and the status section of the settings
// file: an attempt ends when "endflag" reads 1 twice 500 ms apart, and it succeeded when
// "issuccess" and "speedsuccess" both read 1. A success is dialed once more with the tunnel
// kind that connected ("加速模式") before the routes go in. Failed attempts fall back:
//   fixed mode m:   m, then m again after a full stop, then the run fails;
//   automatic (3):  0, 0, 1, 2, then after a full stop 0, 0, 1, 2 again, then it fails.
// An attempt that has not ended 10 000 ms after its dial fails the run in a fixed mode and
// is ended by the run itself in the automatic mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "accel/client_state.h"
#include "accel/live_meter.h"
#include "accel/run_panel.h"
#include "catalogue/node_lists.h"
#include "catalogue/records.h"
#include "core/user_settings.h"

namespace accel {

inline constexpr std::uint32_t kAttemptTimeoutMs = 10000;

// The failure texts on "Status2".
inline constexpr std::string_view kFailurePrefix = "加速失败，错误代码：";
inline constexpr std::string_view kTimedOutCode = "连接超时";
inline constexpr std::string_view kRoutingFailedCode = "-101";
// The run ends without dialing: no node can be chosen, or the game is not in the catalogue.
inline constexpr std::string_view kNoNodeText = "加速失败，暂无可用的加速节点";
inline constexpr std::string_view kUnknownGameText = "加速失败，游戏库中没有该游戏";

// The game tile "下载更新" stands for the catalogue's "更新/下载".
std::string CatalogueGameName(std::string_view currentGame);

// The game's record in `games`, or null.
const catalogue::GameRecord* FindGame(const catalogue::GameCatalogue& games, std::string_view currentGame);

// The kind label shown on "Status1" and "Status2" once the first dial is made.
std::string KindLabel(bool gameAcceleration, int loginService);

// The tunnel kind of a connection ("加速模式") as the user sees it and as the report names it:
// "0" 模式一 / ipsec, "1" 模式二 / l2tp, anything else 模式三 / pptp.
std::string ModeName(std::string_view tunnelMode);
std::string TunnelWord(std::string_view tunnelMode);

// The success page's text: the node's name (a name of more than 18 bytes loses its first 7
// and keeps at most 18), two blanks, its latency text, two blanks, the mode's name.
std::string SuccessText(std::string_view serverName, std::string_view latencyText, std::string_view tunnelMode);

// The engine's exports the run calls. Every run calls the engine library's own; a test
// may put its own in front of one of them.
struct EngineExports {
  void (*smartAcceleration)(const char*, const char*, const char*, int, int, const char*);
  void (*gameAcceleration)(const char*, const char*, const char*, int, int, const char*, const char*);
  int (*addRouting)();
  std::intptr_t (*stopAcceleration)();
};
EngineExports DialnetExports();

// Everything a run reads besides the settings file. The run holds its own copy of the
// catalogue, which a sign-in may replace while it runs.
struct RunContext {
  pages::ClientState& state;
  catalogue::GameCatalogue games;
  catalogue::NodeLists& nodes;
  // The signed-in user, as typed at sign-in.
  std::string account;
  std::string password;
  const core::UserSettings& settings;
  RunPanel& panel;
  EngineExports engine = DialnetExports();
  // Measures the node on the success page; none: the run measures nothing.
  LiveMeter* liveMeter = &ProcessLiveMeter();
};

// The run's thread body, for run `run` of context.state.runs. It waits until every earlier
// run has ended; asked to end before then, it does nothing. The caller has stopped the
// engine and selected the accelerating page. Returns when the tunnel is up with its routes
// (success page), when the run failed (failure page, engine stopped) or when it was asked to
// end (nothing shown; the engine stopped a second later); the run has then ended.
void AccelerationRun(RunContext& context, pages::RunNumber run);

// The start button and the change-node control: selects the accelerating page, begins a new
// run (every earlier one is asked to end), stops the engine's earlier run and its measuring
// and starts the run on a detached thread, which keeps `context`. What it refers to lives as
// long as the process. Answers the run's number.
pages::RunNumber StartAccelerationRun(RunContext context);

}  // namespace accel
