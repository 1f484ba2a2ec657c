#include "accel/client_state.h"

namespace pages {

namespace {

// The longest prefix of `text` within `limit` bytes that ends on a character boundary of
// the ANSI code page (a lead byte >= 0x81 starts a two-byte character).
std::string_view CutAnsi(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t step = static_cast<unsigned char>(text[end]) >= 0x81 && end + 1 < text.size() ? 2 : 1;
    if (end + step > limit) break;
    end += step;
  }
  return text.substr(0, end);
}

}  // namespace

std::string ClientState::CurrentGame() const {
  std::lock_guard<std::mutex> lock(gameLock_);
  return currentGame_;
}

void ClientState::SetCurrentGame(std::string_view name) {
  std::lock_guard<std::mutex> lock(gameLock_);
  currentGame_ = std::string(CutAnsi(name, kMaxGameNameBytes));
}

void ClientState::Reset() {
  modeIndex = 3;
  accelKind = 1;
  loginService = 0;
  gameChanged = 0;
  nodeSwitch = 0;
  speedSetOpened = 0;
  SetCurrentGame("");
}

ClientState& TheClientState() {
  static ClientState state;
  return state;
}

}  // namespace pages
