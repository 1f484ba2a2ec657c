// The choices the pages make and the acceleration run reads: tunnel mode, acceleration kind,
// login service, the chosen game, the run's flags and the runs themselves. One record per
// process.
//
// Every field may be read and written from any thread (the pages on the UI thread, the run,
// the stop workers and the list builder on their own): the numbers and flags are atomic and
// the game's name is kept under a lock, so a reader never sees half a write.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "accel/acceleration_runs.h"

namespace pages {

class ClientState {
 public:
  // The game's name is a 100-byte field: at most this many bytes of text are kept.
  static constexpr std::size_t kMaxGameNameBytes = 99;

  // Chosen tunnel mode: 0 mode one, 1 mode two, 2 mode three, 3 automatic choice.
  std::atomic<std::int32_t> modeIndex{3};
  // 1 game acceleration, 0 smart acceleration.
  std::atomic<std::int32_t> accelKind{1};
  // 1 when the login acceleration service is on.
  std::atomic<std::int32_t> loginService{0};
  // 1 once a game has been chosen on the grid.
  std::atomic<std::uint8_t> gameChanged{0};
  // 1 when the run was restarted by the change-node button, 0 for a start by Beginspeed.
  std::atomic<std::int32_t> nodeSwitch{0};
  // 1 once the acceleration settings page was opened from the main panel.
  std::atomic<std::uint8_t> speedSetOpened{0};

  std::string CurrentGame() const;
  // Keeps at most kMaxGameNameBytes bytes, never splitting a two-byte character.
  void SetCurrentGame(std::string_view name);

  // Back to the values a new process starts with. The runs are not choices: a run still
  // going keeps its number and its stop.
  void Reset();

  // The acceleration runs begun and the stops asked of them.
  AccelerationRuns runs;

 private:
  mutable std::mutex gameLock_;
  std::string currentGame_;
};

// The process's record.
ClientState& TheClientState();

}  // namespace pages
