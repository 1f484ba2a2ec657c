// The drawer's repair tools with their result box, the log page, and the main panel's stop
// confirmation box. While a box is up, the root layouts of the drawer (`窗口2`) and of the
// main panel (`窗口1`) are disabled, so neither window reacts to the mouse.
#include "pages/repair_page.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accel/client_state.h"
#include "accel/stop_workers.h"
#include "catalogue/process_catalogue.h"
#include "pages/accel_buttons.h"
#include "pages/boxes.h"
#include "pages/drawer_dialog.h"
#include "pages/log_text.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "pages/window_refs.h"
#include "platform/fs.h"
#include "platform/power.h"
#include "platform/process.h"
#include "ui/backend.h"

namespace pages::repair {
namespace {

constexpr const char* kLogFile = "log\\Acceleration.log";
constexpr int kRepairBoxWidth = 380;
constexpr int kRepairBoxHeight = 200;

struct Command {
  const char* program;
  const char* parameters;
};
// The host's program names are lower case; the parameters are the system's own.
constexpr Command kNetworkReset[] = {
    {"netsh.exe", "INT IP RESET"}, {"netsh.exe", "WINHTTP RESET PROXY"}, {"ipconfig.exe", "/FLUSHDNS"}};
constexpr Command kLspRepair[] = {{"netsh.exe", "winsock reset"}};

// The copy buffer: the log as the page showed it last, for 复制日志. UI thread.
std::string& CopyBuffer() {
  static std::string* buffer = new std::string;
  return *buffer;
}

// The boxes of the process. A box's object goes when a later box of its kind opens, once its
// window is gone; the main panel finds an open repair box by its title. UI thread.
template <class Box>
std::vector<std::unique_ptr<Box>>& Boxes() {
  static auto* boxes = new std::vector<std::unique_ptr<Box>>;
  return *boxes;
}

template <class Box, class... Arguments>
Box& NewBox(Arguments&... arguments) {
  std::vector<std::unique_ptr<Box>>& boxes = Boxes<Box>();
  std::erase_if(boxes, [](const std::unique_ptr<Box>& box) { return box->Native() == nullptr; });
  boxes.push_back(std::make_unique<Box>(arguments...));
  return *boxes.back();
}

std::string LogPath() { return platform::fs::InstallDirectory() + kLogFile; }

// Both roots off (enabled state and mouse input) while a box is up, or back on.
void EnableRoots(CDrawerDialog& drawer, bool enabled) {
  ui::Control* roots[] = {drawer.Control("窗口2"), drawer.MainPanel() ? drawer.MainPanel()->Control("窗口1") : nullptr};
  for (ui::Control* root : roots) {
    if (root == nullptr) continue;
    root->SetEnabled(enabled);
    root->SetMouseEnabled(enabled);
  }
}

void SetHoverPolling(CDrawerDialog& drawer, bool on) {
  if (CSecondDialog* panel = drawer.MainPanel()) {
    panel->hoverPolling = on ? 1 : 0;
    panel->WakeHoverPoller();
  }
}

// Started one after the other, hidden, without waiting: their results are not shown.
template <std::size_t N>
void StartCommands(const Command (&commands)[N]) {
  for (const Command& command : commands) {
    platform::process::Start({command.program, command.parameters, platform::process::Verb::Open,
                              platform::process::Show::Hidden, {}});
  }
}

template <std::size_t N>
void OpenRepairBox(CDrawerDialog& drawer, const char* skinFile, const Command (&commands)[N]) {
  SetHoverPolling(drawer, false);
  StartCommands(commands);
  EnableRoots(drawer, false);
  std::string skin = skinFile;
  CRepairDialog& box = NewBox<CRepairDialog>(skin, drawer);
  if (!box.Create(&drawer, kRepairBoxTitle, kDialogStyle, kDialogExStyle)) {
    ReportSkinError(&drawer, box.SkinFile());
    return;
  }
  box.CenterWindow();
  box.Show();
  drawer.SetTopmost(true);
  drawer.SetTopmost(false);
  drawer.Show();
  const ui::Rect at = box.WindowRect();
  box.SetBounds({at.left + 1, at.top, at.left + 1 + kRepairBoxWidth, at.top + kRepairBoxHeight});
}

}  // namespace

void OnShowLog(CDrawerDialog& drawer) {
  std::string& copy = CopyBuffer();
  copy.clear();
  if (ui::Control* hint = drawer.Control("复制提示")) hint->SetVisible(false);
  std::string text;
  log_text::LogView view;
  if (platform::fs::ReadFile(LogPath(), text)) view = log_text::BuildLogView(text);
  copy = std::move(view.copy);
  if (ui::Control* content = drawer.Control("日志内容")) content->SetText(view.display);
  drawer.SelectPage(CDrawerDialog::kLogPage);
}

void OnCopyLog(CDrawerDialog& drawer) {
  ui::Control* hint = drawer.Control("复制提示");
  if (hint != nullptr) hint->SetVisible(true);
  if (!platform::fs::Exists(LogPath())) {
    if (hint != nullptr) hint->SetText("无日志信息");
    return;
  }
  if (hint != nullptr) hint->SetText("日志内容已复制到剪贴板");
  // The hint stays: a console of our own shows the failure, as nothing else does.
  if (!ui::CurrentBackend().SetClipboardText(CopyBuffer())) std::fputs("打开或清空剪切板出错！\n", stderr);
}

void OnRepair(CDrawerDialog& drawer, ui::Control& sender) {
  if (&sender == drawer.Control("重置网络")) {
    OpenRepairBox(drawer, "Repair-net.xml", kNetworkReset);
  } else {
    OpenRepairBox(drawer, "Repair-lsp.xml", kLspRepair);
  }
}

void OnRepairBoxClick(CRepairDialog& box, ui::Control& sender) {
  CDrawerDialog& drawer = box.Drawer();
  if (&sender == box.Control("close") || &sender == box.Control("close1")) {
    box.Close();
    EnableRoots(drawer, true);
    drawer.SetTopmost(false);
    if (CSecondDialog* panel = drawer.MainPanel()) panel->SetTopmost(false);
    SetHoverPolling(drawer, true);
  } else if (&sender == box.Control("重启")) {
    // A refused restart still ends the client, as a granted one would.
    platform::power::RequestRestart();
    box.Close();
    accel::StopRunAndEngine(TheClientState(), accel_buttons::PanelEngine().stopAcceleration);
    core::QuitProgram();
    SetHoverPolling(drawer, true);
  }
}

void OnConfirmStop(CSecondDialog& panel) {
  EnableRoots(panel.Drawer(), false);
  CBackDialog& box = NewBox<CBackDialog>(panel);
  if (!box.Create(&panel, "", kDialogStyle, kDialogExStyle)) {
    ReportSkinError(&panel, box.SkinFile());
    return;
  }
  box.CenterWindow();
  box.Show();
  panel.SetTopmost(true);
}

void OnConfirmBoxClick(CBackDialog& box, ui::Control& sender) {
  CSecondDialog& panel = box.Panel();
  if (&sender == box.Control("确定")) {
    EnableRoots(panel.Drawer(), true);
    accel::StartConfirmedStop(panel, TheClientState(), catalogue::ProcessGames(),
                              accel_buttons::PanelEngine().stopAcceleration);
    box.Close();
  } else if (&sender == box.Control("取消")) {
    EnableRoots(panel.Drawer(), true);
    box.Close();
  }
}

}  // namespace pages::repair
