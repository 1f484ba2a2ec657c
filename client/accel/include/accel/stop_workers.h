// Ending an acceleration from the main panel: the countdown worker that walks the stopping
// page back to the ready page, the confirmed-stop worker of the stop confirmation box, and
// the panel's controls that stop the engine. Each stop also ends the success page's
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

// "正在停止加速 3 ....", "2", "1" on the stopping page a second apart, then sets
// stopRequested and selects the ready page.
void CountdownWorker(RunPanel& panel, pages::ClientState& state);

// The stop confirmation box's 确定 while a run is being set up: the run asked to end at
// once, the game images, the engine stopped, the countdown, and the engine stopped once more.
void ConfirmedStopWorker(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                         EngineStop stop = DialnetStop());

// The panel's controls. Each runs on the UI thread; the workers they start are detached and
// use `panel` and `state`, which live as long as the process.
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
