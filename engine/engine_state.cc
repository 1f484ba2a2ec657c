#include "engine_state.h"

#include <algorithm>

namespace engine {

EngineState& State() {
  // Never destroyed: a thread still at work while the process exits never meets it gone.
  static EngineState* state = new EngineState;
  return *state;
}

EngineState::Lists EngineState::GetLists() const {
  // The copy is made under the lock, so a caller can walk it while another thread replaces the
  // lists.
  std::lock_guard lock(mutex_);
  return lists_;
}

void EngineState::SetLists(Lists lists) {
  std::lock_guard lock(mutex_);
  lists_ = std::move(lists);
}

AttemptPtr EngineState::BeginAttempt(int requestedMode, int tunnelKind) {
  std::lock_guard lock(mutex_);
  auto attempt = std::make_shared<Attempt>(generation_.load() + 1, requestedMode, tunnelKind);
  // Only attempts no thread holds any more go: a stopped one may still be hanging up, and
  // the exit waits for it.
  std::erase_if(attempts_, [](const std::weak_ptr<Attempt>& a) { return a.expired(); });
  attempts_.push_back(attempt);
  generation_.store(attempt->generation());
  return attempt;
}

std::vector<AttemptPtr> EngineState::AttemptsUpTo(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  std::vector<AttemptPtr> found;
  for (const auto& weak : attempts_) {
    // Turning the weak pointer into a shared one keeps each returned attempt alive while the
    // caller works on it.
    auto attempt = weak.lock();
    if (attempt && !attempt->Stopped() && attempt->generation() <= generation) found.push_back(attempt);
  }
  return found;
}

}  // namespace engine

namespace engine {

void EngineState::MarkStoppedUpTo(std::uint64_t generation) {
  std::uint64_t first = firstLive_.load();
  // The mark only ever rises: with 4 stored, generation 5 makes it 6, and a late call for 3
  // changes nothing. A failed exchange reloads the stored value into first, so the test is
  // repeated against what another thread wrote.
  while (first <= generation && !firstLive_.compare_exchange_weak(first, generation + 1)) {
  }
}

bool EngineState::StoppedAttemptsRemain() const {
  std::lock_guard lock(mutex_);
  return std::any_of(attempts_.begin(), attempts_.end(), [](const std::weak_ptr<Attempt>& a) {
    auto live = a.lock();
    return live && live->Stopped();
  });
}

bool EngineState::Idle() const {
  std::lock_guard lock(mutex_);
  return std::all_of(attempts_.begin(), attempts_.end(),
                     [](const std::weak_ptr<Attempt>& a) { return a.expired(); });
}

}  // namespace engine
