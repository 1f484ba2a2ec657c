// The installer window (CMainWnd of the installer): the form, the installation's progress
// and its end.
#pragma once

#include <atomic>
#include <string>

#include "ui/window.h"

namespace setup {

class CMainWnd : public ui::Window {
 public:
  // `ownFolder`: the installer's own folder (ANSI, with its separator), where its skin lies.
  CMainWnd(std::string ownFolder, std::string skinFolder);

  std::string WindowClassName() const override { return "InstallMainFrame"; }
  std::string SkinFolder() const override { return skinFolder_; }
  std::string SkinFile() const override { return "InstallMainWnd.xml"; }
  void InitWindow() override;
  void OnNotify(const ui::Notification& notification) override;

  const std::string& InstallPath() const { return installPath_; }

 private:
  void CheckPath();
  void StartInstallation();
  void Finish(const std::string& failure);

  std::string ownFolder_;
  std::string skinFolder_;
  std::string pattern_;
  std::string installPath_;
  bool pathValid_ = false;
  std::atomic<bool> installing_{false};
};

}  // namespace setup
