#include "accel/stop_workers.h"

#include <thread>

#include "accel/acceleration_run.h"
#include "accel/game_logo.h"
#include "accel/live_meter.h"
#include "engine/dialnet.h"
#include "platform/clock.h"

namespace accel {
namespace {

constexpr std::uint32_t kCountdownStepMs = 1000;

// A stop ends the success page's measuring with the engine's run.
void StopEngine(EngineStop stop) {
  ProcessLiveMeter().Stop();
  stop();
}

// A run begun after `run` owns the panel and the engine: a stop meant for `run` leaves them.
bool StartedSince(const pages::ClientState& state, pages::RunNumber run) { return state.runs.Latest() > run; }

}  // namespace

EngineStop DialnetStop() { return &StopAcceleration; }

// Every page's logo, so that none shows another game's or an empty frame: the stopping
// page's too, which the confirmed stop's countdown shows.
void RefreshGameImages(RunPanel& panel, const catalogue::GameCatalogue& games, std::string_view currentGame) {
  const std::string image = PanelGameLogo(games, currentGame).image;
  for (GameImage logo : kPageLogos) panel.SetImage(logo, image);
  panel.SetImage(GameImage::Setgame, kSetGameImage);
}

void CountdownWorker(RunPanel& panel, pages::ClientState& state, pages::RunNumber run) {
  const char* const steps[] = {"正在停止加速 3 ....", "正在停止加速 2 ....", "正在停止加速 1 ...."};
  for (const char* step : steps) {
    if (StartedSince(state, run)) return;
    panel.SetText(PanelLabel::Stopping, step);
    if (step == steps[0]) panel.SelectPage(PanelPage::Stopping);
    platform::clock::Sleep(kCountdownStepMs);
  }
  state.runs.RequestStop(run);
  if (!StartedSince(state, run)) panel.SelectPage(PanelPage::Ready);
}

void ConfirmedStopWorker(RunPanel& panel, pages::ClientState& state, pages::RunNumber run,
                         const catalogue::GameCatalogue& games, EngineStop stop) {
  // The run being set up ends at its next pass: left alone until the countdown's end, it
  // would take the engine's stop for a failed attempt, dial the next mode and could bring the
  // tunnel up, show the success page and report an acceleration the user has just cancelled.
  state.runs.RequestStop(run);
  RefreshGameImages(panel, games, state.CurrentGame());
  if (!StartedSince(state, run)) StopEngine(stop);
  CountdownWorker(panel, state, run);
  if (!StartedSince(state, run)) stop();
}

void StopRunAndEngine(pages::ClientState& state, EngineStop stop) {
  state.runs.RequestStop();
  StopEngine(stop);
}

void StopForSessionEnd(pages::ClientState& state, EngineStop stop) {
  const pages::RunNumber run = state.runs.RequestStop();
  StopEngine(stop);
  stop();
  const auto limit = std::chrono::milliseconds(static_cast<std::int64_t>(kRunEndWaitMs * platform::clock::TimeScale()));
  state.runs.AwaitEnd(run, limit);
}

void StopFromSuccessPage(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                         EngineStop stop) {
  const pages::RunNumber run = state.runs.RequestStop();
  RefreshGameImages(panel, games, state.CurrentGame());
  StopEngine(stop);
  std::thread(CountdownWorker, std::ref(panel), std::ref(state), run).detach();
}

void RetryFromFailurePage(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                          EngineStop stop) {
  RefreshGameImages(panel, games, state.CurrentGame());
  StopRunAndEngine(state, stop);
  panel.SelectPage(PanelPage::Ready);
}

void StartConfirmedStop(RunPanel& panel, pages::ClientState& state, catalogue::GameCatalogue games, EngineStop stop) {
  const pages::RunNumber run = state.runs.RequestStop();
  std::thread([&panel, &state, run, games = std::move(games), stop] {
    ConfirmedStopWorker(panel, state, run, games, stop);
  }).detach();
}

}  // namespace accel
