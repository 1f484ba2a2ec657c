#include "install_main_wnd.h"

#include <optional>
#include <thread>

#include "common/build_settings.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "setup/install_path.h"
#include "setup/installation.h"
#include "ui/button.h"
#include "ui/container.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/option.h"
#include "ui/progress.h"
#include "webpage/address_box.h"

namespace setup {
namespace {

// The bar stands at 5 when the progress page appears, and extraction moves it up to 94.
constexpr int kFirstStep = 5;
constexpr int kLastStep = 94;

}  // namespace

// The drives are read once, so one attached later is not accepted by this window.
CMainWnd::CMainWnd(std::string ownFolder, std::string skinFolder)
    : ownFolder_(std::move(ownFolder)),
      skinFolder_(std::move(skinFolder)),
      pattern_(InstallPathPattern(platform::fs::LogicalDrives())) {}

void CMainWnd::InitWindow() {
  // The skin is built: its files are no longer needed beside the installer.
  platform::fs::DeleteFile(ownFolder_ + "InstallMainWnd.xml");
  platform::fs::DeleteFile(ownFolder_ + "bk-550x380.png");
  installPath_ = platform::shell::SpecialFolder(platform::shell::Folder::ProgramFiles) + "\\" + kProductFolder;
  if (auto* edit = Find<ui::Edit>("installPath")) edit->SetText(installPath_);
  CheckPath();
}

// Must follow every change of installPath_, since pathValid_ is also read when the agreement is
// clicked.
void CMainWnd::CheckPath() {
  PathCheck check = CheckInstallPath(installPath_, pattern_);
  pathValid_ = check == PathCheck::Valid;
  auto* grant = Find<ui::Option>("grant");
  if (auto* label = Find<ui::Label>("pathIsOK")) {
    label->SetText(check == PathCheck::TooLong ? "路径过长" : "路径不存在");
    label->SetVisible(!pathValid_);
  }
  // A skin without the grant option counts as not agreed.
  if (auto* install = Find<ui::Button>("install")) install->SetEnabled(pathValid_ && grant != nullptr && grant->Selected());
}

void CMainWnd::OnNotify(const ui::Notification& n) {
  if (n.sender == nullptr) return;
  const std::string name = n.sender->Name();
  if (n.type == "textchanged" && name == "installPath") {
    installPath_ = n.sender->Text();
    CheckPath();
  } else if (n.type != "click") {
    return;
  } else if (name == "grant") {
    // The click comes before the option changes: a selected option is being cleared.
    auto* grant = Find<ui::Option>("grant");
    if (auto* install = Find<ui::Button>("install")) install->SetEnabled(grant != nullptr && !grant->Selected() && pathValid_);
  } else if (name == "browse") {
    // A cancelled picker leaves the path as it was; either way it is shown and checked again.
    if (std::optional<std::string> folder = BrowseForFolder("请选择安装目录")) {
      installPath_ = InstallPathInPickedFolder(platform::fs::DrivePathOf(*folder));
    }
    if (auto* edit = Find<ui::Edit>("installPath")) edit->SetText(installPath_);
    CheckPath();
  } else if (name == "protocol") {
    webpage::OpenPage(this, "http://" + common::GetBuildSetting(common::BuildSetting::AgreementHost) + "/about/5959.html");
  } else if (name == "install") {
    StartInstallation();
  } else if (name == "closebtn") {
    RemoveTemporaryFiles();
    Close(0);
  } else if (name == "startApp") {
    Close(0);
    platform::process::StartRequest request;
    request.program = installPath_ + "\\Kestro.exe";
    request.show = platform::process::Show::Normal;
    platform::process::Start(request);
    RemoveTemporaryFiles();
  }
}

void CMainWnd::StartInstallation() {
  // The flag is never reset, so a window installs at most once, even if a second click is already
  // queued.
  if (installing_.exchange(true)) return;
  // RunInstallation expects no separator at the end, and startApp later appends "\\Kestro.exe" to
  // the same path.
  installPath_ = WithoutTrailingSeparator(installPath_);
  if (auto* install = Find<ui::Button>("install")) install->SetEnabled(false);
  std::thread([this] {
    InstallationHooks hooks;
    hooks.showProgressPage = [this] {
      if (auto* pages = Find<ui::TabLayout>("InstallProgress")) pages->SelectItem(1);
      if (auto* bar = Find<ui::Progress>("progres")) bar->SetValue(kFirstStep);
    };
    hooks.extracting = [this](std::uint64_t done, std::uint64_t total) {
      // Guards the division below, as for an archive without content.
      if (total == 0) return;
      // Multiplying first keeps the fraction: 50 of 200 bytes give 5 + 89 * 50 / 200 = 27. The
      // product is 64 bits wide, as `done` is.
      int value = kFirstStep + static_cast<int>((kLastStep - kFirstStep) * done / total);
      if (auto* bar = Find<ui::Progress>("progres")) bar->SetValue(value);
    };
    ExtractResult result = RunInstallation(installPath_, kTempArchive, ownFolder_, hooks);
    Finish(DescribeExtractResult(result));
  }).detach();
}

// An empty text means success. Either way the last page is shown; a failure changes its wording
// and hides the start button.
void CMainWnd::Finish(const std::string& failure) {
  if (auto* bar = Find<ui::Progress>("progres")) bar->SetValue(kLastStep);
  if (!failure.empty()) {
    if (auto* done = Find<ui::Label>("doneText")) done->SetText("安装未完成");
    if (auto* label = Find<ui::Label>("failure")) {
      label->SetText(failure);
      label->SetVisible(true);
    }
    if (auto* start = Find<ui::Button>("startApp")) start->SetVisible(false);
  }
  if (auto* pages = Find<ui::TabLayout>("InstallProgress")) pages->SelectItem(2);
}

}  // namespace setup
