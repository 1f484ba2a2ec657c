#include "engine/dialnet.h"

#include <exception>

#include "engine_log.h"
#include "engine_state.h"
#include "routes.h"
#include "start.h"
#include "stop.h"
#include "win10_probe.h"

namespace {

// The most of a server, user or password text worth copying: the dial request's fields are
// far shorter and cut what is longer anyway.
constexpr std::size_t kMaxFieldText = 4096;

// At most `limit` bytes of the text; never reads past its end or past the limit.
std::string Text(const char* text, std::size_t limit = kMaxFieldText) {
  std::size_t length = 0;
  if (text != nullptr) {
    while (length < limit && text[length] != '\0') ++length;
  }
  return text != nullptr ? std::string(text, length) : std::string();
}

// An address list, refused whole when longer than the engine takes.
std::string List(const char* text, bool& refused) {
  std::string list = Text(text, engine::kMaxListText + 1);
  refused = list.size() > engine::kMaxListText;
  if (refused) list.clear();
  return list;
}

// No exception crosses the library's boundary: the caller is another module's C call.
template <typename Call, typename Result>
Result Guarded(const char* name, Call call, Result onFailure) {
  try {
    return call();
  } catch (const std::exception& error) {
    try {
      engine::Log("%s 失败: %s", name, error.what());
    } catch (...) {
    }
  } catch (...) {
  }
  return onFailure;
}

}  // namespace

void SmartAcceleration(const char* serverAddress, const char* userName, const char* password,
                       int mode, int loginFlag, const char* loginList) {
  Guarded("SmartAcceleration", [&] {
    engine::StartCall call{false, Text(serverAddress), Text(userName), Text(password), mode, loginFlag, {}, {}};
    call.loginList = List(loginList, call.loginListRefused);
    engine::StartAcceleration(call);
    return 0;
  }, 0);
}

void GameAcceleration(const char* serverAddress, const char* userName, const char* password,
                      int mode, int loginFlag, const char* gameList, const char* loginList) {
  Guarded("GameAcceleration", [&] {
    engine::StartCall call{true, Text(serverAddress), Text(userName), Text(password), mode, loginFlag, {}, {}};
    call.gameList = List(gameList, call.gameListRefused);
    call.loginList = List(loginList, call.loginListRefused);
    engine::StartAcceleration(call);
    return 0;
  }, 0);
}

std::intptr_t StopAcceleration() {
  return Guarded("StopAcceleration", [] { return engine::StopAcceleration() ? std::intptr_t{1} : std::intptr_t{-1}; },
                 std::intptr_t{-1});
}

int AddRouting() { return Guarded("AddRouting", [] { return engine::AddRoutes(); }, -1); }

unsigned char DeleteTable() {
  return Guarded("DeleteTable", [] {
    return static_cast<unsigned char>(engine::RemoveRoutes(engine::State().GetLists().login) ? 1 : 0);
  }, static_cast<unsigned char>(0));
}

void* GetUIHadle(void* window) {
  engine::State().uiHandle = window;
  return window;
}

void ISWIN1064() {
  Guarded("ISWIN1064", [] {
    engine::State().win10x64Flag = engine::ProbeWin10x64() ? 1 : 0;
    return 0;
  }, 0);
}
