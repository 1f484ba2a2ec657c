// The announcement window (skin "Notice.xml", 300 x 200): title, text, "查看" to open the
// announcement's page, "不再提示" and a close button. Owned by the login window.
#pragma once

#include <string>

#include "core/update_check.h"
#include "pages/skinned_dialog.h"

namespace pages {

class CNoticeDialog : public SkinnedDialog {
 public:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 200;

  CNoticeDialog(ui::Window* login, std::string account, core::Announcement notice);

  const std::string& Account() const { return account_; }
  const core::Announcement& Notice() const { return notice_; }

 protected:
  void OnNotify(const ui::Notification& notification) override;

 private:
  const std::string account_;
  const core::Announcement notice_;
};

}  // namespace pages
