#include "accel/stop_workers.h"

#include <thread>

#include "accel/acceleration_run.h"
#include "accel/live_meter.h"
#include "engine/dialnet.h"
#include "platform/clock.h"
#include "platform/fs.h"

namespace accel {
namespace {

constexpr std::uint32_t kCountdownStepMs = 1000;
constexpr const char* kLogoFolder = "Skin\\TaskSkin\\gamelogo\\";

// A stop ends the success page's measuring with the engine's run.
void StopEngine(EngineStop stop) {
  ProcessLiveMeter().Stop();
  stop();
}

}  // namespace

EngineStop DialnetStop() { return &StopAcceleration; }

std::string GameLogoImage(const catalogue::GameCatalogue& games, std::string_view currentGame) {
  const catalogue::GameRecord* game = FindGame(games, currentGame);
  // Without a matching game the file name is ".png" alone, which is never there.
  const std::string logo = platform::fs::InstallDirectory() + kLogoFolder +
                           (game ? "game_" + (*game)[catalogue::kGameId] : std::string()) + ".png";
  std::string content;
  if (!platform::fs::ReadFile(logo, content)) return std::string(kDefaultGameImage);
  return "file='" + logo + "'";
}

void RefreshGameImages(RunPanel& panel, const catalogue::GameCatalogue& games, std::string_view currentGame,
                       bool withGameico5) {
  const std::string image = GameLogoImage(games, currentGame);
  panel.SetImage(GameImage::Gameico, image);
  panel.SetImage(GameImage::Gameico3, image);
  if (withGameico5) panel.SetImage(GameImage::Gameico5, image);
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
  RefreshGameImages(panel, games, state.CurrentGame(), false);
  StopEngine(stop);
  CountdownWorker(panel, state);
  stop();
}

void StopFromSuccessPage(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                         EngineStop stop) {
  RefreshGameImages(panel, games, state.CurrentGame(), true);
  StopEngine(stop);
  std::thread(CountdownWorker, std::ref(panel), std::ref(state)).detach();
}

void RetryFromFailurePage(RunPanel& panel, pages::ClientState& state, const catalogue::GameCatalogue& games,
                          EngineStop stop) {
  RefreshGameImages(panel, games, state.CurrentGame(), false);
  StopEngine(stop);
  state.stopRequested = 1;
  panel.SelectPage(PanelPage::Ready);
}

void StartConfirmedStop(RunPanel& panel, pages::ClientState& state, catalogue::GameCatalogue games, EngineStop stop) {
  std::thread([&panel, &state, games = std::move(games), stop] { ConfirmedStopWorker(panel, state, games, stop); })
      .detach();
}

}  // namespace accel
