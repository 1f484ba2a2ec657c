// The two small boxes of the main window family: the repair box the drawer's repair tools
// open (titled "6", kept above every other window by the main panel), and the box that asks
// before an acceleration being set up is stopped.
#pragma once

#include "pages/skinned_dialog.h"

namespace pages {

class CDrawerDialog;
class CSecondDialog;

// The repair box window's title, by which the main panel finds it.
inline constexpr const char* kRepairBoxTitle = "6";

class CRepairDialog : public SkinnedDialog {
 public:
  // `skinFile`: "Repair-net.xml" or "Repair-lsp.xml".
  CRepairDialog(std::string skinFile, CDrawerDialog& drawer);

  CDrawerDialog& Drawer() const { return drawer_; }

 protected:
  void OnNotify(const ui::Notification& notification) override;

 private:
  CDrawerDialog& drawer_;
};

class CBackDialog : public SkinnedDialog {
 public:
  explicit CBackDialog(CSecondDialog& panel);

  CSecondDialog& Panel() const { return panel_; }

 protected:
  void OnNotify(const ui::Notification& notification) override;

 private:
  CSecondDialog& panel_;
};

}  // namespace pages
