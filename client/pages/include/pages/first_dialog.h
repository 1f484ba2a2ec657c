// The login window (`CFirstDialog`): the account form with its history, the two options,
// the sign-in attempt, the wrong-password page, and the update check it waits for.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "pages/skinned_dialog.h"

namespace ui {
class Button;
class Combo;
class Edit;
class Label;
class Option;
class TabLayout;
}  // namespace ui

namespace core {

class CFirstDialog : public pages::SkinnedDialog {
 public:
  // The status line's texts.
  static constexpr const char* kReadyStatus = "状态：更新检查完毕，请登录";
  static constexpr const char* kCheckingStatus = "正在检查更新......";
  static constexpr const char* kClearHistoryItem = "清除历史记录...";
  // Posted by a successful sign-in: the UI thread shows the panels for the signed-in account
  // and hides the login window.
  static constexpr std::uint32_t kHandOverMessage = ui::msg::kUser + 140;

  CFirstDialog(std::string skinFile, ui::Window* owner);

  // The drop-down again from the history in memory, then "清除历史记录...". Any thread.
  void RefreshAccountList();
  // Empties both fields, stores both options off for the (now empty) account and unchecks
  // them. Any thread.
  void ResetForm();
  // A fresh hidden drawer owned by this window. UI thread.
  void CreateDrawer();
  // The first drawer, unless one was made already: the home frame asks for it once this
  // window's first frame is on the screen, and a sign-in's hand-over needs it. UI thread.
  void EnsureDrawer();

  // Starts a sign-in attempt on a thread of its own; false (nothing done) while one runs.
  // Any thread.
  bool StartSignIn();
  // Abandons the running attempt: its answer, whenever it comes, is ignored. Any thread.
  void CancelSignIn();
  bool SignInRunning() const;

  bool RememberFlag() const { return remember_.load(); }
  bool AutoFlag() const { return autoSignIn_.load(); }

 protected:
  void InitWindow() override;
  void OnNotify(const ui::Notification& notification) override;
  std::intptr_t HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  enum class Attention { Neither, Account, Password };

  void OnWindowInit();
  void OnClick(const std::string& name);
  void OnAccountSelected(int index);
  void ToggleRemember();
  void ToggleAutoSignIn();
  void SetOptions(bool remember, bool autoSignIn);
  // The settings-loading thread: fills the form from the settings, then runs the update
  // check, whose end makes the form usable.
  void LoadSettings();
  void CheckForUpdate();
  void RunSignIn(std::uint64_t attempt);
  // True while `attempt` is the running one (not cancelled, not replaced).
  bool IsCurrent(std::uint64_t attempt) const;
  void EndAttempt(std::uint64_t attempt);
  void ShowSignInButton();
  void SetStatus(const std::string& text);
  // Gives the field with the user's attention its highlighted frame; images are set only
  // when the look changes.
  void RefreshFieldFrames();
  void HideTips();

  ui::Combo* combo_ = nullptr;
  ui::Edit* account_ = nullptr;
  ui::Edit* password_ = nullptr;
  ui::Option* rememberOption_ = nullptr;
  ui::Option* autoOption_ = nullptr;
  ui::Button* login_ = nullptr;
  ui::Button* cancel_ = nullptr;
  ui::Label* status_ = nullptr;
  ui::Label* accountTip_ = nullptr;
  ui::Label* passwordTip_ = nullptr;
  ui::Label* divider_ = nullptr;
  ui::TabLayout* pages_ = nullptr;

  std::atomic<bool> remember_{false};
  std::atomic<bool> autoSignIn_{false};
  mutable std::mutex historyMutex_;
  std::string history_;  // names joined by "|", newest first
  bool drawerMade_ = false;  // UI thread
  mutable std::mutex attemptMutex_;
  std::uint64_t attempt_ = 0;
  bool attemptRunning_ = false;
  Attention attention_ = Attention::Neither;
};

}  // namespace core
