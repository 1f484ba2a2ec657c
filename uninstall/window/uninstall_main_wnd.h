// The uninstaller window (CMainWnd of the uninstaller): confirmation, removal, feedback.
#pragma once

#include <atomic>
#include <string>

#include "ui/window.h"

namespace uninstall {

class CMainWnd : public ui::Window {
 public:
  explicit CMainWnd(std::string skinFolder) : skinFolder_(std::move(skinFolder)) {}

  std::string WindowClassName() const override { return "UninstallMainFrame"; }
  std::string SkinFolder() const override { return skinFolder_; }
  std::string SkinFile() const override { return "UninstallMainWnd.xml"; }
  void OnNotify(const ui::Notification& notification) override;

 private:
  // Returns before the removal is finished; the outcome shows up later in the "result" label.
  void StartRemoval();
  void SendFeedback();

  std::string skinFolder_;
  // Goes from false to true once and is not reset, even when the folder was refused, so another
  // attempt needs a new window.
  std::atomic<bool> removing_{false};
};

}  // namespace uninstall
