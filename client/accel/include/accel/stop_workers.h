// Ending an acceleration: the countdown worker that walks the main panel's stopping page back
// to the ready page, the confirmed-stop worker of the stop confirmation box, the panel's
// controls that stop the engine and the stops of the places that end the session (退出,
// 切换用户, the repair box's restart). Each asks the run to end (accel/acceleration_runs.h)
// before it stops the engine, and also ends the success page's
// measuring of the node (ProcessLiveMeter). The engine's half is always its export
// StopAcceleration, which returns at once; its teardown is not awaited.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "accel/client_state.h"
#include "accel/run_panel.h"
#include "catalogue/records.h"

namespace accel {

inline constexpr std::string_view kSetGameImage = "file='TaskSkin\\onekeyacc_gmico_bg.png'";

// Puts the current game's logo (game_logo.h) on the logo label of every page that shows the
// game, and the plain background on "setgame".
void RefreshGameImages(RunPanel& panel, const catalogue::GameCatalogue& games, std::string_view currentGame);

// The engine's StopAcceleration; a test may count the calls through one of its own.
using EngineStop = std::intptr_t (*)();
EngineStop DialnetStop();

// "正在停止加速 3 ....", "2", "1" on the stopping page a second apart, then asks `run` to end
// and selects the ready page. Once a later run has begun it owns the panel: the countdown
// ends where it is.
void CountdownWorker(RunPanel& panel, pages::ClientState& state, pages::RunNumber run);

// The stop confirmation box's 确定 while run `run` is being set up: the run asked to end at
// once, the game images, the engine stopped, the countdown, and the engine stopped once more
// (the engine's stops only while no later run has begun).
void ConfirmedStopWorker(RunPanel& panel, pages::ClientState& state, pages::RunNumber run,
                         const catalogue::GameCatalogue& games, EngineStop stop = DialnetStop());

// Asks every run to end and stops the engine: the repair box's restart.
void StopRunAndEngine(pages::ClientState& state, EngineStop stop = DialnetStop());

// How long the stop places that end the session wait for the run (scaled time): a run asked
// to end ends within one pass and its second of grace.
inline constexpr std::uint32_t kRunEndWaitMs = 3000;
// 退出 and 切换用户: every run asked to end, the engine stopped twice, and the run waited for
// (at most kRunEndWaitMs), so that no dial, page or report of it outlives the session.
void StopForSessionEnd(pages::ClientState& state, EngineStop stop = DialnetStop());

// The panel's controls. Each runs on the UI thread and asks the latest run to end; the
// workers they start are detached and use `panel` and `state`, which live as long as the
// process.
// "Stopspeed" on the success page.
void StopFromSuccessPage(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                         EngineStop stop = DialnetStop());
// "重新加速" on the failure page.
void RetryFromFailurePage(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                          EngineStop stop = DialnetStop());
// 确定 of the stop confirmation box; the worker keeps its own copy of `games`.
void StartConfirmedStop(RunPanel& panel, pages::ClientState& state, catalogue::GameCatalogue games,
                        EngineStop stop = DialnetStop());

}  // namespace accel
