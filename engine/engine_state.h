// The engine's process-wide state: what the last start call asked for, the lists it passed,
// the 64-bit probe's flag and the attempts. Threads of the engine and the client's calls
// share it; each field is read and written whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "address_list.h"
#include "attempt.h"

namespace engine {

class EngineState {
 public:
  std::atomic<int> callKind{-1};         // 0 smart, 1 game
  std::atomic<int> routingCallKind{-1};  // copied by the dial routine for the routes
  std::atomic<int> loginFlag{0};
  std::atomic<int> routingLoginFlag{-1};
  std::atomic<int> requestedMode{0};
  std::atomic<int> currentTunnelKind{0};
  std::atomic<int> win10x64Flag{0};
  std::atomic<void*> uiHandle{nullptr};

  // Parsed once per start call; the set-up and the removal read the same login list.
  struct Lists {
    AddressList login;
    AddressList game;
  };
  Lists GetLists() const;
  void SetLists(Lists lists);

  // Makes a new attempt the current one; older attempts stay alive until they end.
  AttemptPtr BeginAttempt(int requestedMode, int tunnelKind);
  std::uint64_t CurrentGeneration() const { return generation_.load(); }

  // Every attempt started up to `generation` that has not yet been stopped.
  std::vector<AttemptPtr> AttemptsUpTo(std::uint64_t generation);

  // True when no attempt is alive: no dial routine or attempt timer holds one.
  bool Idle() const;

  // True while a thread still holds an attempt that was stopped (it is hanging up).
  bool StoppedAttemptsRemain() const;

  // A stop has ended every attempt up to `generation`: routes they own belong to no one.
  void MarkStoppedUpTo(std::uint64_t generation);
  // False for an attempt a stop has ended; generation 0 (routes set up before any start)
  // lives until the first stop.
  bool AttemptLive(std::uint64_t generation) const { return generation >= firstLive_.load(); }

 private:
  mutable std::mutex mutex_;
  Lists lists_;
  std::vector<std::weak_ptr<Attempt>> attempts_;
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<std::uint64_t> firstLive_{0};
};

EngineState& State();

}  // namespace engine
