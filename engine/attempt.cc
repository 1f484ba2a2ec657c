#include "attempt.h"

#include <string>

#include "common/status_keys.h"
#include "engine_log.h"
#include "engine_state.h"
#include "environment.h"
#include "platform/profile.h"

namespace engine {

void Attempt::Stop() {
  // The exchange lets one caller through even when several race. There are two events because an
  // auto-reset event releases a single waiter, and both the dial routine and the timer may be
  // waiting.
  if (!stopped_.exchange(true)) {
    stopEvent_.Set();
    timerEvent_.Set();
  }
}

bool Attempt::IsCurrent() const { return State().CurrentGeneration() == generation_; }

void Attempt::WriteStatus(const char* key, std::string_view value) const {
  if (!IsCurrent()) return;
  // Asked again under the settings file's lock: a newer attempt that begins after that
  // answer writes only once this write is done, so no write of ours lands after its own.
  bool replaced = false;
  const auto stillCurrent = [&] {
    replaced = !IsCurrent();
    return !replaced;
  };
  const std::string& file = EngineEnvironment().settingsFile;
  if (!platform::profile::WriteStringIf(file, common::status::kSection, key, value, stillCurrent) && !replaced) {
    // The client would wait in vain: say why in the log it shows.
    Log("无法写入设置文件 user.ini (%s=%.*s): 它不是可写的普通文件", key, static_cast<int>(value.size()), value.data());
  }
}

void Attempt::ApplyEndRule() const {
  constexpr int kAutomaticMode = 3;
  constexpr int kLastTunnelKind = 2;
  // In mode 3, kinds 0 and 1 write nothing here and kind 2 does; other modes write for any kind.
  if (requestedMode_ == kAutomaticMode && tunnelKind_ != kLastTunnelKind) return;
  WriteStatus(common::status::kEndFlag, "1");
}

}  // namespace engine
