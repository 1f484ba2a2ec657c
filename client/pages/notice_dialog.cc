#include "pages/notice_dialog.h"

#include <utility>

#include "pages/announcements.h"

namespace pages {

CNoticeDialog::CNoticeDialog(ui::Window* login, std::string account, core::Announcement notice)
    : SkinnedDialog("Notice.xml", login), account_(std::move(account)), notice_(std::move(notice)) {}

void CNoticeDialog::OnNotify(const ui::Notification& notification) {
  if (notification.type != "click" || notification.sender == nullptr) return;
  const std::string name = notification.sender->Name();
  if (name == "close") {
    Close();
    announcements::ForgetNoticeWindow(*this);
  } else if (name == "check" || name == "check1") {
    announcements::OpenNoticeAddress(this, notice_);
  } else if (name == "不再提示") {
    announcements::ToggleMuted(account_);
  }
}

}  // namespace pages
