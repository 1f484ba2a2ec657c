/*
 * Connects the panel's acceleration buttons to the starting, stopping and retrying of runs.
 * Starting and changing node both close the drawer, set nodeSwitch and start a run with a freshly
 * built context; they differ only in the nodeSwitch value, which is set before the run starts. The
 * engine's functions are replaceable through SetPanelEngine.
 */
#include "pages/accel_buttons.h"

#include <mutex>

#include "accel/client_state.h"
#include "accel/stop_workers.h"
#include "catalogue/process_catalogue.h"
#include "core/user_settings.h"
#include "pages/second_dialog.h"
#include "pages/window_refs.h"

namespace pages::accel_buttons {
namespace {

std::mutex engineLock;
// Filled from DialnetExports on first use. Both callers hold engineLock while they use the
// reference.
accel::EngineExports& Engine() {
  static accel::EngineExports engine = accel::DialnetExports();
  return engine;
}

// The run reads the signed-in user and the catalogue of this moment.
accel::RunContext ContextFor(CSecondDialog& panel) {
  core::SignInRecord user = core::SignedIn();
  return accel::RunContext{TheClientState(),
                           catalogue::ProcessGames(),
                           catalogue::ProcessNodeLists(),
                           std::move(user.account),
                           std::move(user.password),
                           core::UserSettings::Installed(),
                           panel,
                           PanelEngine()};
}

void SlideDrawerIn(CSecondDialog& panel) {
  // Toggling a closed drawer would open it, hence the test.
  if (panel.drawerOpen) panel.ToggleDrawer();
}

}  // namespace

accel::EngineExports PanelEngine() {
  std::lock_guard<std::mutex> lock(engineLock);
  // Returns a copy made under the lock, so a later SetPanelEngine does not change what a caller
  // already holds.
  return Engine();
}

void SetPanelEngine(const accel::EngineExports& engine) {
  std::lock_guard<std::mutex> lock(engineLock);
  Engine() = engine;
}

void OnBeginSpeed(CSecondDialog& panel) {
  SlideDrawerIn(panel);
  TheClientState().nodeSwitch = 0;
  accel::StartAccelerationRun(ContextFor(panel));
}

void OnChangeNode(CSecondDialog& panel) {
  SlideDrawerIn(panel);
  TheClientState().nodeSwitch = 1;
  accel::StartAccelerationRun(ContextFor(panel));
}

void OnStopSpeed(CSecondDialog& panel) {
  SlideDrawerIn(panel);
  accel::StopFromSuccessPage(panel, TheClientState(), catalogue::ProcessGames(), PanelEngine().stopAcceleration);
}

void OnRetrySpeed(CSecondDialog& panel) {
  accel::RetryFromFailurePage(panel, TheClientState(), catalogue::ProcessGames(), PanelEngine().stopAcceleration);
}

}  // namespace pages::accel_buttons
