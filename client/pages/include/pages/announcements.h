// The announcement of the update check, offered once per sign-in: a small window that rises
// from the screen's bottom-right corner five seconds after the drawer is first laid out,
// once per announcement title and account, unless the account asked not to see
// announcements ("不再提示") or the announcement's last day is not after the service's date.
#pragma once

#include <string>

#include "core/update_check.h"

namespace ui {
class Window;
}  // namespace ui

namespace pages {
class CDrawerDialog;
class CNoticeDialog;
}  // namespace pages

namespace pages::announcements {

// The settings keys of the account's section (plain keys and values).
inline constexpr const char* kTitleKey = "NTIFY_TITLE";
inline constexpr const char* kMutedKey = "公告窗";

// The rise: 26 steps, one every 15 ms, 10 px each, 320 px from the screen's right edge.
inline constexpr int kRiseSteps = 26;
inline constexpr int kRiseStepMs = 15;
inline constexpr int kRiseStepPixels = 10;
inline constexpr int kRiseRightMargin = 320;
inline constexpr int kWaitBeforeRiseMs = 5000;

// On the drawer's first layout, on the UI thread: creates the announcement window for the
// drawer's account when the announcement is due, and starts the worker that shows it.
void StartAnnouncements(CDrawerDialog& drawer);

// The process's announcement window; null when none is due or it was closed. Any thread.
CNoticeDialog* NoticeWindow();
// `window` was closed: when it is the process's announcement window, there is none any more
// and the next sign-in may create one again. Any thread.
void ForgetNoticeWindow(const CNoticeDialog& window);

// Opens the announcement's address, when it is a web address ("http://" or "https://"),
// in the browser, or shows it over `owner` where no browser can be started. The UI thread.
void OpenNoticeAddress(ui::Window* owner, const core::Announcement& notice);

// "不再提示" clicked: "1" becomes "0", anything else "1", for `account`. Any thread.
void ToggleMuted(const std::string& account);

}  // namespace pages::announcements
