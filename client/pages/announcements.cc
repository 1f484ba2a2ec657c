// The announcement window and its worker. The window is created hidden below the screen's
// bottom-right corner when the drawer is first laid out; five seconds later the worker fills
// it, marks the announcement as shown to the account and lets it rise into view.
#include "pages/announcements.h"

#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "account_settings.h"
#include "common/text.h"
#include "pages/drawer_dialog.h"
#include "pages/notice_dialog.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "ui/backend.h"
#include "webpage/address_box.h"

namespace pages::announcements {

namespace {

// The sign-in reply's field with the service's current date.
constexpr std::size_t kServiceDateField = 5;

std::atomic<CNoticeDialog*> noticeWindow{nullptr};

// Every announcement window the process created. Never freed: the worker may still use one
// the user has closed meanwhile (operations on a closed window do nothing).
std::vector<std::unique_ptr<CNoticeDialog>>& AllNoticeWindows() {
  static auto* windows = new std::vector<std::unique_ptr<CNoticeDialog>>();
  return *windows;
}
std::mutex windowsLock;

// A new title is a new announcement: the account's "不再提示" no longer holds for it.
void ForgetMuteOnNewTitle(const AccountSettings& settings, const core::Announcement& notice) {
  if (settings.ReadPlain(kTitleKey, "") != notice.title) settings.WritePlain(kMutedKey, "0");
}

bool Muted(const AccountSettings& settings) { return common::ReadNumber(settings.ReadPlain(kMutedKey, "0")) != 0; }

// The last day is a date text that compares as a string with the service's dates; an empty
// one is never after any date.
bool StillRunning(const core::Announcement& notice, const std::string& serviceDate) {
  return notice.lastDay > serviceDate;
}

ui::Rect Below(const ui::Rect& screen) {
  return {screen.right, screen.bottom, screen.right + CNoticeDialog::kWidth, screen.bottom + CNoticeDialog::kHeight};
}

// The window for `account`, hidden below the screen's bottom-right corner, when the
// announcement is due for it; null otherwise.
CNoticeDialog* CreateNoticeWindow(ui::Window& login, const std::string& account, const core::Announcement& notice,
                                  const std::string& serviceDate) {
  const AccountSettings settings(account);
  ForgetMuteOnNewTitle(settings, notice);
  if (Muted(settings) || noticeWindow.load() != nullptr || !StillRunning(notice, serviceDate)) return nullptr;
  auto created = std::make_unique<CNoticeDialog>(&login, account, notice);
  CNoticeDialog& window = *created;
  {
    std::lock_guard<std::mutex> lock(windowsLock);
    AllNoticeWindows().push_back(std::move(created));
  }
  if (!window.Create(&login, "", kDialogStyle, kDialogExStyle)) return nullptr;
  noticeWindow = &window;
  window.CenterWindow();
  window.Show(false);
  window.SetBounds(Below(ui::CurrentBackend().ScreenRect()));
  return &window;
}

// The worker: five seconds after the window was created, marks the announcement as shown to
// the account, fills the window and lets it rise, unless it was closed meanwhile.
void ShowAndRise(CNoticeDialog* window) {
  if (window == nullptr) return;
  platform::clock::Sleep(kWaitBeforeRiseMs);
  if (noticeWindow.load() != window) return;
  const core::Announcement& notice = window->Notice();
  AccountSettings(window->Account()).WritePlain(kTitleKey, notice.title);
  {
    ui::TreeLock lock(ui::TreeMutex());
    if (ui::Control* title = window->Find<ui::Control>("TITLE")) title->SetText(notice.title);
    if (ui::Control* content = window->Find<ui::Control>("CONTENT")) content->SetText("    " + notice.content);
  }
  window->Show();
  const ui::Rect screen = ui::CurrentBackend().ScreenRect();
  const int left = screen.right - kRiseRightMargin;
  for (int step = 0; step < kRiseSteps; ++step) {
    const int top = screen.bottom - step * kRiseStepPixels;
    window->SetBounds({left, top, left + CNoticeDialog::kWidth, top + CNoticeDialog::kHeight});
    platform::clock::Sleep(kRiseStepMs);
  }
}

}  // namespace

void StartAnnouncements(CDrawerDialog& drawer) {
  ui::Window* login = core::WindowRef(core::WindowRole::Login);
  if (login == nullptr) return;
  const std::string account = drawer.Account();
  const core::Announcement notice = core::CurrentAnnouncement();
  const std::string serviceDate = core::SignInField(kServiceDateField);
  std::thread(ShowAndRise, CreateNoticeWindow(*login, account, notice, serviceDate)).detach();
}

CNoticeDialog* NoticeWindow() { return noticeWindow; }

void ForgetNoticeWindow(const CNoticeDialog& window) {
  CNoticeDialog* expected = const_cast<CNoticeDialog*>(&window);
  noticeWindow.compare_exchange_strong(expected, nullptr);
}

void OpenNoticeAddress(ui::Window* owner, const core::Announcement& notice) {
  // The address comes from a manifest fetched over plain HTTP: only a web page is opened,
  // never a local file or another program's scheme.
  const std::string& url = notice.url;
  const auto startsWith = [&url](std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    }
    return true;
  };
  if (startsWith("http://") || startsWith("https://")) webpage::OpenPage(owner, url);
}

void ToggleMuted(const std::string& account) {
  const AccountSettings settings(account);
  settings.WritePlain(kMutedKey, settings.ReadPlain(kMutedKey, "") == "1" ? "0" : "1");
}

}  // namespace pages::announcements
