// What the main panel and the drawer hand to the repair tools, the log page and the stop
// confirmation box. Every handler runs on the UI thread.
#pragma once

namespace ui {
class Control;
}

namespace pages {
class CBackDialog;
class CDrawerDialog;
class CRepairDialog;
class CSecondDialog;
}  // namespace pages

namespace pages::repair {

// 加速日志: the log page with the acceleration log.
void OnShowLog(CDrawerDialog& drawer);
// 复制日志: the log onto the clipboard.
void OnCopyLog(CDrawerDialog& drawer);
// 重置网络 and 修复LSP: the repair box for the tool clicked.
void OnRepair(CDrawerDialog& drawer, ui::Control& sender);
// back1 on the accelerating page: the stop confirmation box.
void OnConfirmStop(CSecondDialog& panel);
// A click in the repair box (close, close1, 重启).
void OnRepairBoxClick(CRepairDialog& box, ui::Control& sender);
// A click in the stop confirmation box (确定, 取消).
void OnConfirmBoxClick(CBackDialog& box, ui::Control& sender);

}  // namespace pages::repair
