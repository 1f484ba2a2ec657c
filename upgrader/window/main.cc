// AutoUpgrader URL VERSION PROGRAM WINDOW 2 PID: started by the client when its version is to
// be replaced. Downloads the new installer, asks the user to close the client (it is never
// ended from here), runs the installer once the client is gone and removes the download.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/build_settings.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "ui/label.h"
#include "ui/messages.h"
#include "ui/window.h"
#include "upgrader/upgrade.h"

namespace {

constexpr const char* kDownloadFolder = "C:\\KestroUpgrade";
constexpr const char* kDownload = "C:\\KestroUpgrade\\KestroSetup";

class CUpgradeWnd : public ui::Window {
 public:
  explicit CUpgradeWnd(upgrader::CommandLine line) : line_(std::move(line)) {}
  std::string WindowClassName() const override { return "AutoUpgraderFrame"; }
  std::string SkinFile() const override { return "AutoUpgraderWnd.xml"; }

  void OnNotify(const ui::Notification& n) override {
    if (n.type == "windowinit") {
      std::thread([this] { Run(); }).detach();
    } else if (n.type == "click" && n.sender != nullptr && n.sender->Name() == "closebtn") {
      cancelled_ = true;
      Close(0);
    }
  }

 private:
  void Status(const std::string& text) {
    if (auto* label = Find<ui::Label>("status")) label->SetText(text);
  }

  void Run() {
    platform::fs::CreateDirectories(kDownloadFolder);
    upgrader::DownloadStatus status =
        upgrader::DownloadInstaller(upgrader::InstallerUrl(line_.manifestUrl), kDownload,
                                    common::GetBuildSetting(common::BuildSetting::ReleaseKey));
    if (status != upgrader::DownloadStatus::Done) {
      Status(upgrader::DescribeDownload(status));
      platform::fs::RemoveDirectory(kDownloadFolder);
      return;
    }
    while (!cancelled_ && platform::process::IsRunning(line_.clientPid)) {
      Status("新版本已下载，请退出Kestro以开始安装");
      platform::clock::Sleep(500);
    }
    if (!cancelled_) {
      Status("正在启动安装程序...");
      platform::process::StartRequest request;
      request.program = kDownload;
      request.show = platform::process::Show::Normal;
      // The installer runs from its own copy in memory once started, so its file may go.
      bool started = platform::process::Start(request) == platform::process::kSuccess;
      platform::fs::DeleteFile(kDownload);
      platform::fs::RemoveDirectory(kDownloadFolder);
      if (started) {
        Close(0);
        return;
      }
      Status("无法启动安装程序");
      return;
    }
    platform::fs::DeleteFile(kDownload);
    platform::fs::RemoveDirectory(kDownloadFolder);
  }

  upgrader::CommandLine line_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::optional<upgrader::CommandLine> line = upgrader::ParseCommandLine(arguments);
  if (!line) return 2;
  CUpgradeWnd window(*line);
  if (!window.Create(nullptr, "Kestro更新", ui::style::kVisible | ui::style::kCaption | ui::style::kSysMenu, 0)) return 1;
  window.CenterWindow();
  window.ShowModal();
  return 0;
}
