/*
 * Takes one attempt from set-up to hang-up. PrepareDial resets the status, builds the parameters
 * and writes the phonebook entry; RunRasDial dials, waits for Notify to set the dial event, keeps
 * the tunnel until the stop and then hangs up. A dial that fails to start writes the end flag
 * itself, while the other ways out go through the attempt's end rule.
 */
#include <string>

#include "common/status_keys.h"
#include "dial_routine.h"
#include "engine_log.h"
#include "engine_state.h"
#include "entry_setup.h"
#include "mode_table.h"
#include "platform/clock.h"

namespace engine {
namespace {

constexpr std::uint32_t kDialWaitMs = 10000;
constexpr std::uint32_t kHangUpWaitMs = 10000;
constexpr std::uint32_t kHangUpPollMs = 50;

bool IsKnownEntry(std::string_view name) {
  return name == kEntryIkev2 || name == kEntryPptp || name == kEntryL2tp;
}

}  // namespace

platform::ras::DialParams PrepareDial(const DialRequest& request) {
  // Must come before SetUpEntry, which writes "1" when the entry cannot be written; a later reset
  // would hide that.
  request.attempt->WriteStatus(common::status::kEndFlag, "0");
  request.attempt->MarkConnected(false);

  platform::ras::DialParams params;
  // A name outside the three known entries falls back to "Kestro"; the tunnel kind stays as
  // requested.
  params.entryName = IsKnownEntry(request.entryName.View()) ? std::string(request.entryName.View())
                                                            : std::string(kEntryIkev2);
  params.phoneNumber = std::string(request.serverAddress.View());
  params.userName = std::string(request.userName.View());
  params.password = std::string(request.password.View());
  params.domain = std::string(request.domain.View());
  // AddRoutes reads these two back to choose which route sets to add.
  State().routingCallKind = request.callKind;
  State().routingLoginFlag = request.loginFlag;

  SetUpEntry(request, params);
  Log("Mode%d 准备进行拨号. (Entry:%s)", request.tunnelKind + 1, params.entryName.c_str());
  return params;
}

void RunRasDial(DialRequest request) {
  const AttemptPtr attempt = request.attempt;
  // Used for the log alone: L2TP, kind 1, appears as Mode2.
  const int k = request.tunnelKind + 1;
  platform::ras::DialParams params = PrepareDial(request);
  const char* entryName = params.entryName.c_str();

  if (attempt->Stopped()) {
    // Stopped before it dialed: nothing to hang up, and no dialer is started for nobody.
    Log("Mode%d 已断开. (Entry:%s)", k, entryName);
    attempt->ApplyEndRule();
    return;
  }
  platform::ras::Connection connection = 0;
  // Zero means only that the dial has started; its outcome arrives later through Notify, which
  // gets the attempt captured here.
  long dialed = platform::ras::Dial(
      params, [attempt](std::uint32_t, std::uint32_t state, std::uint32_t error) { Notify(attempt, state, error); },
      connection);
  if (dialed != 0) {
    Log("Mode%d 拨号失败.(ERROR:%ld)", k, dialed);
    attempt->WriteStatus(common::status::kEndFlag, "1");
    return;
  }
  Log("Mode%d 拨号成功. (State:%d)", k, 0);

  if (attempt->DialEvent().Wait(kDialWaitMs) == platform::sync::kWaitTimeout) {
    // The error comes before the end flag: the client reads it as soon as it sees the flag.
    attempt->WriteStatus(common::status::kErrorCode, "连接超时");
    attempt->ApplyEndRule();
    Log("Mode%d 连接超时...  (ERROR:%u  Entry:%s)", k, platform::sync::kWaitTimeout, entryName);
  }
  // A connected tunnel stays up for the whole acceleration.
  attempt->WaitForStop();

  Log("Mode%d 正在准备挂断连接 (Entry:%s)", k, entryName);
  long hungUp = platform::ras::HangUp(connection);
  if (hungUp != 0) Log("Mode%d 挂断连接失败 (ERROR:%ld)", k, hungUp);
  Log("Mode%d 挂断连接完成 (State:%ld)", k, hungUp);

  const std::uint32_t start = platform::clock::TickCount();
  platform::ras::ConnectionStatus status;
  // Polls until the handle turns invalid, which shows that the connection is really gone, before
  // the end rule is applied. After ten seconds it goes on regardless.
  while (platform::ras::GetConnectStatus(connection, status) != platform::ras::kErrorInvalidHandle &&
         platform::clock::TickCount() - start < kHangUpWaitMs) {
    platform::clock::Sleep(kHangUpPollMs);
  }
  Log("Mode%d 已断开. (Entry:%s)", k, entryName);
  attempt->ApplyEndRule();
}

}  // namespace engine
