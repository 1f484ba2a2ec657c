/*
 * Forwards clicks from two small skinned boxes to the repair code, handing over the box itself
 * along with the clicked control, and drops every other notification.
 */
#include "pages/boxes.h"

#include <utility>

#include "pages/drawer_dialog.h"
#include "pages/repair_page.h"
#include "pages/second_dialog.h"

namespace pages {

CRepairDialog::CRepairDialog(std::string skinFile, CDrawerDialog& drawer)
    : SkinnedDialog(std::move(skinFile), &drawer), drawer_(drawer) {}

void CRepairDialog::OnNotify(const ui::Notification& notification) {
  // Its first layout changes nothing.
  if (notification.type == "click" && notification.sender != nullptr) {
    repair::OnRepairBoxClick(*this, *notification.sender);
  }
}

CBackDialog::CBackDialog(CSecondDialog& panel) : SkinnedDialog("backbox.xml", &panel), panel_(panel) {}

void CBackDialog::OnNotify(const ui::Notification& notification) {
  // The sender is checked because the handler takes it by reference.
  if (notification.type == "click" && notification.sender != nullptr) {
    repair::OnConfirmBoxClick(*this, *notification.sender);
  }
}

}  // namespace pages
