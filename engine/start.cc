#include "start.h"

#include <system_error>
#include <thread>

#include "attempt_timer.h"
#include "dial_routine.h"
#include "engine_log.h"
#include "engine_state.h"
#include "mode_table.h"
#include "routes.h"
#include "platform/clock.h"
#include "win10_probe.h"

namespace engine {

void StartAcceleration(const StartCall& call) {
  EngineState& state = State();
  state.loginFlag = call.loginFlag;
  // A start call only ever raises the flag; the explicit probe export also lowers it.
  if (ProbeWin10x64()) state.win10x64Flag = 1;
  CreateLogFolder();

  EngineState::Lists lists = state.GetLists();
  lists.login = ParseAddressList(call.loginList);
  if (call.game) lists.game = ParseAddressList(call.gameList);
  state.SetLists(std::move(lists));
  // What an earlier acceleration left (a crash, a stop that raced a route set-up) goes
  // before this one adds its own.
  RemoveUnownedRoutes();

  state.callKind = call.game ? 1 : 0;
  state.requestedMode = call.mode;
  state.currentTunnelKind = call.mode;
  if (call.game) platform::clock::Sleep(1000);
  // Wide enough for every mode number the caller may pass, INT_MAX included.
  Log(call.game ? "正在准进行游戏加速 Mode%lld" : "正在准进行智能加速 Mode%lld", static_cast<long long>(call.mode) + 1);
  // %lu, not %zu: the Windows runtime's format has no size modifier.
  const unsigned long limit = kMaxListText;
  if (call.loginListRefused) Log("登录服务器列表超过 %lu 字节, 已拒绝", limit);
  if (call.gameListRefused) Log("游戏路由列表超过 %lu 字节, 已拒绝", limit);

  const std::optional<ModeRow> row = FindMode(call.mode);
  const int tunnelKind = row ? row->tunnelKind : call.mode;
  AttemptPtr attempt = state.BeginAttempt(call.mode, tunnelKind);
  if (!row) return;

  DialRequest request;
  request.entryName.Assign(row->entryName);
  request.serverAddress.Assign(call.serverAddress);
  request.userName.Assign(call.userName);
  request.password.Assign(call.password);
  request.tunnelKind = row->tunnelKind;
  request.callKind = state.callKind;
  request.loginFlag = (call.game || call.mode == kAutomaticMode) ? call.loginFlag : 0;
  request.attempt = attempt;
  state.currentTunnelKind = tunnelKind;

  const bool console = row->consoleOnWin10x64 && state.win10x64Flag == 1;
  try {
    std::thread(console ? RunConsoleDial : RunRasDial, std::move(request)).detach();
  } catch (const std::system_error& error) {
    Log("无法启动拨号线程 (%s)", error.what());
    return;
  }

  platform::clock::Sleep(10);
  try {
    if (row->timer) std::thread(RunAttemptTimer, attempt, *row->timer).detach();
  } catch (const std::system_error& error) {
    Log("无法启动计时线程 (%s)", error.what());
  }
}

}  // namespace engine
