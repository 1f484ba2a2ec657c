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

}  // namespace

EngineStop DialnetStop() { return &StopAcceleration; }

// Every page's logo, so that none shows another game's or an empty frame: the stopping
// page's too, which the confirmed stop's countdown shows.
void RefreshGameImages(RunPanel& panel, const catalogue::GameCatalogue& games, std::string_view currentGame) {
  const std::string image = PanelGameLogo(games, currentGame).image;
  for (GameImage logo : kPageLogos) panel.SetImage(logo, image);
  panel.SetImage(GameImage::Setgame, kSetGameImage);
}

void CountdownWorker(RunPanel& panel, pages::ClientState& state) {
  panel.SetText(PanelLabel::Stopping, "正在停止加速 3 ....");
  panel.SelectPage(PanelPage::Stopping);
  platform::clock::Sleep(kCountdownStepMs);
  panel.SetText(PanelLabel::Stopping, "正在停止加速 2 ....");
  platform::clock::Sleep(kCountdownStepMs);
  panel.SetText(PanelLabel::Stopping, "正在停止加速 1 ....");
  platform::clock::Sleep(kCountdownStepMs);
  state.stopRequested = 1;
  panel.SelectPage(PanelPage::Ready);
}

void ConfirmedStopWorker(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                         EngineStop stop) {
  // The run being set up ends at its next pass: left alone until the countdown's end, it
  // would take the engine's stop for a failed attempt, dial the next mode and could bring the
  // tunnel up, show the success page and report an acceleration the user has just cancelled.
  state.stopRequested = 1;
  RefreshGameImages(panel, games, state.CurrentGame());
  StopEngine(stop);
  CountdownWorker(panel, state);
  stop();
}

void StopFromSuccessPage(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                         EngineStop stop) {
  RefreshGameImages(panel, games, state.CurrentGame());
  StopEngine(stop);
  std::thread(CountdownWorker, std::ref(panel), std::ref(state)).detach();
}

void RetryFromFailurePage(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                          EngineStop stop) {
  RefreshGameImages(panel, games, state.CurrentGame());
  StopEngine(stop);
  state.stopRequested = 1;
  panel.SelectPage(PanelPage::Ready);
}

void StartConfirmedStop(RunPanel& panel, pages::ClientState& state, catalogue::GameCatalogue games, EngineStop stop) {
  std::thread([&panel, &state, games = std::move(games), stop] { ConfirmedStopWorker(panel, state, games, stop); })
      .detach();
}

}  // namespace accel
