// The engine as the window tests' panels, frame and runs reach it (accel_buttons'
// SetPanelEngine): a stand-in that counts the calls and touches no connection or route of the
// host. A node that answers reports the tunnel up as the engine does, through the status keys
// of the installed settings file.
#pragma once

#include <atomic>
#include <cstdint>

#include "accel/acceleration_run.h"
#include "common/status_keys.h"
#include "core/user_settings.h"

namespace pages_test::engine_stand_in {

inline std::atomic<int> dials{0};
inline std::atomic<int> routings{0};
inline std::atomic<int> stops{0};
// Whether each dial from now on connects at once.
inline std::atomic<bool> nodeAnswers{false};

// The dial under way has connected.
inline void Connected() {
  namespace status = common::status;
  const core::UserSettings& settings = core::UserSettings::Installed();
  settings.WritePlain(status::kSection, status::kTunnelMode, "0");
  settings.WritePlain(status::kSection, status::kIsSuccess, "1");
  settings.WritePlain(status::kSection, status::kSpeedSuccess, "1");
  settings.WritePlain(status::kSection, status::kEndFlag, "1");
}

inline void Reset() {
  dials = 0;
  routings = 0;
  stops = 0;
  nodeAnswers = false;
}

inline void Dialed() {
  ++dials;
  if (nodeAnswers) Connected();
}

inline accel::EngineExports Exports() {
  return {[](const char*, const char*, const char*, int, int, const char*) { Dialed(); },
          [](const char*, const char*, const char*, int, int, const char*, const char*) { Dialed(); },
          [] {
            ++routings;
            return 0;
          },
          []() -> std::intptr_t {
            ++stops;
            return 0;
          }};
}

}  // namespace pages_test::engine_stand_in
