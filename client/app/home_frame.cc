#include "app/home_frame.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "accel/client_state.h"
#include "accel/stop_workers.h"
#include "common/triple_des.h"
#include "engine/dialnet.h"
#include "machine/machine_duties.h"
#include "pages/accel_buttons.h"
#include "pages/drawer_dialog.h"
#include "pages/first_dialog.h"
#include "pages/frame_messages.h"
#include "pages/message_dialog.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "ui/menu.h"

namespace core {
namespace {

constexpr const char* kLoginTitle = "Kestro联机加速器 3.0.1   ";
// The title the tray handler looks for; no window carries it (the login window's title has
// three more blanks), so it normally finds none.
constexpr const char* kTrayRaiseTitle = "Kestro联机加速器 3.0.1";
constexpr std::uint32_t kLoginStyle = ui::style::kPopup | ui::style::kVisible | ui::style::kClipSiblings |
                                      ui::style::kClipChildren | ui::style::kCaption | ui::style::kSysMenu;
constexpr std::uint32_t kQuitPauseMs = 500;
constexpr std::uint32_t kMenuSettleMs = 50;
constexpr std::uint32_t kSwitchPauseMs = 100;

// The process's first login window once the frame has tried to make it (null when it could
// not), for the start-up work that waits for its first frame.
std::mutex loginMadeMutex;
std::condition_variable loginMadeSignal;
bool loginMade = false;
ui::Window* firstLogin = nullptr;

void AnnounceLogin(ui::Window* login) {
  {
    std::lock_guard<std::mutex> lock(loginMadeMutex);
    if (loginMade) return;
    loginMade = true;
    firstLogin = login;
  }
  loginMadeSignal.notify_all();
}

}  // namespace

bool WaitForLoginFirstFrame(std::uint32_t milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  ui::Window* login = nullptr;
  {
    std::unique_lock<std::mutex> lock(loginMadeMutex);
    if (!loginMadeSignal.wait_until(lock, deadline, [] { return loginMade; })) return false;
    login = firstLogin;
  }
  if (login == nullptr) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return login->WaitForFirstFrame(static_cast<std::uint32_t>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
}

void RaiseWindow(ui::Window& window) {
  window.ShowWindow(ui::show::kShowNormal);
  window.SetTopmost(true);
  window.SetTopmost(false);
}

CFrameWnd::CFrameWnd(std::string skinFile) : skinFile_(std::move(skinFile)) {}

CFrameWnd::~CFrameWnd() = default;

std::string CFrameWnd::WindowClassName() const { return "DesktopMainWnd"; }

std::string CFrameWnd::SkinFile() const { return skinFile_; }

void CFrameWnd::InitWindow() {
  CenterWindow();
}

void CFrameWnd::OnNotify(const ui::Notification& notification) {
  if (notification.type == "windowinit") CreateLoginWindow();
}

void CFrameWnd::CreateLoginWindow() {
  auto created = std::make_unique<CFirstDialog>("LoginWnd.xml", this);
  CFirstDialog* login = created.get();
  if (!login->Create(this, kLoginTitle, kLoginStyle, ui::exstyle::kWindowEdge)) {
    AnnounceLogin(nullptr);
    ReportSkinError(nullptr, "LoginWnd.xml");
    ui::MessageLoop::ForCurrentThread()->Quit(1);
    return;
  }
  AdoptWindow(WindowRole::Login, std::move(created));
  login->CenterWindow();
  login->Show(true, true);
  AnnounceLogin(login);
  // The cipher of the settings file; loaded once for the process (a failure shows later as
  // settings that cannot be read).
  common::LoadTripleDes();
}

std::intptr_t CFrameWnd::HandleCustomMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                             bool& handled) {
  handled = false;
  if (message == ui::msg::kMenuClick) {
    if (wParam != 0) OnMenuItem(*reinterpret_cast<const std::string*>(wParam));
  } else if (message == kSwitchUserMessage) {
    SwitchUserNow();
  } else if (message == kQuitMessage) {
    QuitNow();
  } else if (message == kLoginShownMessage) {
    AfterLoginShown();
  } else if (message == ui::msg::kNcRButtonUp) {
    // Nothing: the frame has no system menu to show.
  } else if (message == ui::msg::kTrayIcon) {
    switch (static_cast<std::uint32_t>(lParam)) {
      case ui::msg::kLButtonDblClk:
        OpenMainPanel();
        break;
      case ui::msg::kLButtonDown:
        ShowWindow(ui::show::kShow);
        OpenMainPanel();
        OpenTrayMenu("Menu_Show.xml");
        break;
      case ui::msg::kRButtonUp:
        OpenTrayMenu("Menu_Tray.xml");
        break;
      default:
        break;
    }
  }
  return 0;
}

void CFrameWnd::AfterLoginShown() {
  if (auto* login = static_cast<CFirstDialog*>(WindowRef(WindowRole::Login))) login->EnsureDrawer();
  if (trayIcon_ == nullptr) trayIcon_ = ui::WindowTrayIcon::Create(*this);
}

void CFrameWnd::OnMenuItem(const std::string& item) {
  if (item == "退出") {
    QuitNow();
  } else if (item == "切换用户") {
    SwitchUserNow();
  } else if (item == "打开主面板") {
    OpenMainPanel();
  }
}

void CFrameWnd::OpenMainPanel() {
  if (pages::CSecondDialog* panel = pages::MainPanel()) {
    if (pages::CDrawerDialog* drawer = pages::Drawer()) drawer->Show(true, false);
    panel->Show(true, true);
  } else if (ui::Window* login = WindowRef(WindowRole::Login)) {
    login->Show(true, true);
  }
  ui::Window* raised = ui::FindWindowByTitle(kTrayRaiseTitle);
  Show(raised != nullptr, false);
  if (raised != nullptr) {
    raised->SetTopmost(true);
    raised->SetTopmost(false);
  }
}

void CFrameWnd::OpenTrayMenu(const char* skinFile) {
  ui::OpenMenu(*this, skinFile, MenuPoint(), {});
  PostMessage(0);
  platform::clock::Sleep(kMenuSettleMs);
}

ui::Point CFrameWnd::MenuPoint() {
  // The pointer may stand off the screen the desktop reports (a second monitor, a host that
  // answers late): the menu then opens at the nearest point of the screen, where OpenMenu
  // keeps it whole.
  const ui::Backend& backend = ui::CurrentBackend();
  const ui::Point pointer = backend.CursorPosition();
  const ui::Rect screen = backend.ScreenRect();
  return {std::clamp(pointer.x, screen.left, std::max(screen.left, screen.right - 1)),
          std::clamp(pointer.y, screen.top, std::max(screen.top, screen.bottom - 1))};
}

void CFrameWnd::SwitchUserNow() {
  accel::StopForSessionEnd(pages::TheClientState(), pages::accel_buttons::PanelEngine().stopAcceleration);
  if (pages::MainPanel() != nullptr || pages::Drawer() != nullptr) pages::ClosePanels();
  auto* login = static_cast<CFirstDialog*>(WindowRef(WindowRole::Login));
  if (login == nullptr) return;
  login->Show(true, true);
  login->RefreshAccountList();
  login->ResetForm();
  platform::clock::Sleep(kSwitchPauseMs);
  login->CreateDrawer();
}

void CFrameWnd::QuitNow() {
  accel::StopForSessionEnd(pages::TheClientState(), pages::accel_buttons::PanelEngine().stopAcceleration);
  platform::clock::Sleep(kQuitPauseMs);
  ui::MessageLoop::ForCurrentThread()->Quit(0);
}

}  // namespace core
