// The main panel's acceleration buttons: 一键加速 (`Beginspeed`) and 换节点 (`changspeed`) start
// the acceleration run, 停止加速 (`Stopspeed`) counts down while the engine stops, 重新加速
// returns to the ready page. Each runs on the UI thread; the run and the stop workers go on
// threads of their own.
#pragma once

#include "accel/acceleration_run.h"

namespace pages {
class CSecondDialog;
}

namespace pages::accel_buttons {

void OnBeginSpeed(CSecondDialog& panel);
void OnChangeNode(CSecondDialog& panel);
void OnStopSpeed(CSecondDialog& panel);
void OnRetrySpeed(CSecondDialog& panel);

// The engine exports the panel's controls, its boxes and their workers call: the engine
// library's own, unless a window test put a stand-in in front (so that it touches no
// connection or route of the host). Any thread.
accel::EngineExports PanelEngine();
void SetPanelEngine(const accel::EngineExports& engine);

}  // namespace pages::accel_buttons
