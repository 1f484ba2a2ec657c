// The start of an acceleration, shared by the smart and the game start calls.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct StartCall {
  bool game = false;
  std::string serverAddress;
  std::string userName;
  std::string password;
  int mode = 0;
  int loginFlag = 0;
  std::string gameList;  // game starts only
  std::string loginList;
  // A list longer than kMaxListText is refused whole (and empty here); the start logs it.
  bool gameListRefused = false;
  bool loginListRefused = false;
};

// The longest address list a start call takes: far more than any game's ranges and login
// servers, and small enough that parsing it stays quick.
inline constexpr std::size_t kMaxListText = 1024 * 1024;

// Records the request, logs it, and for modes 0..3 starts the dial routine and the mode's
// attempt timer on threads of their own. Returns without waiting for the dial.
void StartAcceleration(const StartCall& call);

}  // namespace engine
