#include "app/entry.h"

#include <atomic>
#include <memory>
#include <thread>

#include "app/home_frame.h"
#include "catalogue/catalogue.h"
#include "catalogue/process_catalogue.h"
#include "engine/dialnet.h"
#include "machine/machine_duties.h"
#include "machine/service_starter.h"
#include "pages/drawer_dialog.h"
#include "pages/frame_messages.h"
#include "pages/message_dialog.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "platform/elevation.h"
#include "platform/fs.h"
#include "platform/services.h"
#include "platform/shell.h"
#include "ui/backend.h"

namespace core {
namespace {

constexpr std::uint32_t kRestorePollMs = 50;
// The duties on the machine (the desktop shell's helpers that shortcuts wake, the service
// manager's work) compete with the login window's first frame, the one thing the user waits
// for at the start; none of them is needed before it. A window the host never draws holds them back no longer than this.
constexpr std::uint32_t kFirstFrameWaitMs = 1000;

std::atomic<bool> ending{false};

void BringToFront(ui::Window& window) {
  window.SetTopmost(true);
  window.SetTopmost(false);
}

// Another start asked this instance to come to the front.
void RestoreWindows() {
  pages::CSecondDialog* panel = pages::MainPanel();
  pages::CDrawerDialog* drawer = pages::Drawer();
  ui::Window* login = WindowRef(WindowRole::Login);
  if (panel != nullptr) {
    if (drawer != nullptr && DrawerOpenFlag().load()) drawer->Show(true, false);
    panel->Show(true, true);
  } else if (login != nullptr) {
    // Before a sign-in the drawer already exists, hidden: the login window is what the user
    // must see.
    login->Show(true, true);
  }
  if (ui::Window* frame = WindowRef(WindowRole::HomeFrame)) RaiseWindow(*frame);
  if (panel != nullptr && drawer != nullptr) {
    BringToFront(*drawer);
    BringToFront(*panel);
  } else if (login != nullptr) {
    BringToFront(*login);
  }
}

void CertificateAndRestore(std::string installDirectory) {
  WaitForLoginFirstFrame(kFirstFrameWaitMs);
  AddNodeCertificate(installDirectory);
  RestoreRequestWatch requests;
  while (!ending) {
    if (requests.Take()) RestoreWindows();
    platform::clock::Sleep(kRestorePollMs);
  }
}

void PrepareMachine(std::string installDirectory) {
  WaitForLoginFirstFrame(kFirstFrameWaitMs);
  if (ui::Window* frame = WindowRef(WindowRole::HomeFrame)) frame->PostMessage(kLoginShownMessage);
  catalogue::ProcessNodeCatalogue().StartExpiryThreads();
  catalogue::ProcessNodeLists();
  platform::shell::PublishShellFolders();
  CreateShortcutsOnce(installDirectory);
  ISWIN1064();
  if (std::unique_ptr<platform::services::Manager> manager = platform::services::OpenManager()) {
    StartNeededServices(*manager);
  }
}

}  // namespace

int KestroMain() {
  if (!platform::elevation::IsElevated()) {
    if (platform::elevation::RelaunchElevated() == platform::elevation::Relaunch::Started) return 0;
    ShowMessage(nullptr, "Kestro联机加速器",
                "Kestro需要管理员权限才能运行：它要启动系统服务、添加证书、修改路由表。请以管理员（root）身份启动Kestro。");
    return 1;
  }
  const std::string installDirectory = platform::fs::InstallDirectory();
  if (const std::uint64_t running = RequestRestoreOfRunningInstance()) {
    // The handle as the exit code; the host keeps its low byte, which must not read as success.
    const int code = static_cast<int>(running & 0x7FFFFFFF);
    return (code & 0xFF) != 0 ? code : 1;
  }
  // No instance answered: the request this start left is nobody's. Left standing, this
  // instance's own restore thread would take it for a second start and work the windows from
  // its thread while the UI thread is still making them.
  TakeRestoreRequest();
  pages::SetSkinErrorReporter([](ui::Window* owner, std::string_view skinFile) {
    core::ReportSkinError(owner, skinFile);
    ui::MessageLoop::ForCurrentThread()->Quit(1);
  });
  // The desktop is opened before any other thread runs: its start sets the process's
  // environment, which the start-up threads read, and the thread that opens it is the one
  // its windows belong to.
  ui::CurrentBackend();
  std::thread(PrepareMachine, installDirectory).detach();
  std::thread restore(CertificateAndRestore, installDirectory);

  auto created = std::make_unique<CFrameWnd>("HomeWnd.xml");
  CFrameWnd* frame = created.get();
  AdoptWindow(WindowRole::HomeFrame, std::move(created));
  int code = 1;
  if (frame->Create(nullptr, kHomeFrameTitle, kHomeFrameStyle, ui::exstyle::kWindowEdge)) {
    code = ui::MessageLoop::ForCurrentThread()->Run();
  } else {
    ReportSkinError(nullptr, "HomeWnd.xml");
  }
  CloseWindows();
  // The restore thread reads the windows: it ends before they do.
  ending = true;
  restore.join();
  return code;
}

}  // namespace core
