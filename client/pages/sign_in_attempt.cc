// The login window's sign-in attempt: one at a time, cancellable, on a thread of its own.
#include <thread>
#include <utility>

#include "catalogue/process_catalogue.h"
#include "core/account_history.h"
#include "core/sign_in_rules.h"
#include "core/update_check.h"
#include "core/user_settings.h"
#include "pages/first_dialog.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "service/endpoints.h"
#include "service/http_client.h"
#include "ui/button.h"
#include "ui/container.h"
#include "ui/edit.h"
#include "ui/label.h"

namespace core {
namespace {

constexpr std::uint32_t kUpdateWaitPollMs = 1;
constexpr std::uint32_t kBeforeDrawerMs = 500;
constexpr const char* kServiceFault = "数据库连接异常，请与客服联系！";

}  // namespace

// Claims the single attempt slot and hands the work to a detached thread. Returns false, with
// nothing started, while another attempt runs. The worker keeps using this dialog, so the dialog
// has to outlive it.
bool CFirstDialog::StartSignIn() {
  std::uint64_t attempt = 0;
  {
    std::lock_guard<std::mutex> lock(attemptMutex_);
    if (attemptRunning_) return false;
    attemptRunning_ = true;
    // The number tells one worker from the next. If this start takes 5, a cancel moves the counter
    // to 6 and a new start to 7; worker 5 then sees 7 and stops, although attemptRunning_ is true
    // again.
    attempt = ++attempt_;
  }
  std::thread([this, attempt] { RunSignIn(attempt); }).detach();
  return true;
}

// Cancelling doesn't interrupt the worker: it outdates the worker's number and restores the window
// at once. The worker finds out at its next IsCurrent check.
void CFirstDialog::CancelSignIn() {
  {
    std::lock_guard<std::mutex> lock(attemptMutex_);
    if (!attemptRunning_) return;
    attemptRunning_ = false;
    ++attempt_;
  }
  // The mutex is released by now, so it isn't held while ShowSignInButton takes the tree lock.
  SetStatus(kReadyStatus);
  ShowSignInButton();
}

bool CFirstDialog::SignInRunning() const {
  std::lock_guard<std::mutex> lock(attemptMutex_);
  return attemptRunning_;
}

bool CFirstDialog::IsCurrent(std::uint64_t attempt) const {
  std::lock_guard<std::mutex> lock(attemptMutex_);
  return attemptRunning_ && attempt_ == attempt;
}

void CFirstDialog::EndAttempt(std::uint64_t attempt) {
  std::lock_guard<std::mutex> lock(attemptMutex_);
  // An outdated worker must not clear the flag, which may already belong to a newer attempt.
  if (attempt_ == attempt) attemptRunning_ = false;
}

void CFirstDialog::ShowSignInButton() {
  ui::TreeLock lock(ui::TreeMutex());
  if (login_ != nullptr) login_->SetVisible(true);
  if (cancel_ != nullptr) cancel_->SetVisible(false);
}

// Runs on the worker thread and checks IsCurrent around its long waits. An outdated attempt
// returns without touching status or buttons, because CancelSignIn has already reset them and a
// newer attempt may be showing its own.
void CFirstDialog::RunSignIn(std::uint64_t attempt) {
  while (!UpdateCheckFinished()) {
    if (!IsCurrent(attempt)) return;
    platform::clock::Sleep(kUpdateWaitPollMs);
  }
  if (!IsCurrent(attempt)) return;
  SetStatus("正在登录......");
  {
    ui::TreeLock lock(ui::TreeMutex());
    if (login_ != nullptr) login_->SetVisible(false);
    if (cancel_ != nullptr) cancel_->SetVisible(true);
  }
  // A missing edit reads as empty text and so ends in the matching refusal below.
  const std::string typedAccount = account_ != nullptr ? account_->Text() : std::string();
  const std::string password = password_ != nullptr ? password_->Text() : std::string();
  // Every way out of a refused form: the status stays, the sign-in button comes back.
  auto refuse = [&](const char* status, ui::Label* tip, const char* tipText) {
    SetStatus(status);
    if (tip != nullptr) {
      // A null tipText keeps the text the label already has.
      if (tipText != nullptr) tip->SetText(tipText);
      tip->SetVisible(true);
    }
    ShowSignInButton();
    EndAttempt(attempt);
  };
  if (typedAccount.empty()) return refuse("请输入Kestro账号", accountTip_, nullptr);
  const std::string account = TrimBlanks(typedAccount);
  // Measured after trimming, and in bytes rather than characters. The password is neither trimmed
  // here nor checked for blanks.
  if (account.size() > kMaxCredentialBytes) return refuse("Kestro账号过长，请检查后重新输入", accountTip_, "账号过长");
  if (!IsEmailAccount(account)) return refuse("请输入正确的Kestro账号", accountTip_, "请输入正确的账号");
  if (password.empty()) return refuse("请输入密码", passwordTip_, nullptr);
  if (password.size() > kMaxCredentialBytes) return refuse("密码过长，请检查后重新输入", passwordTip_, "密码过长");

  namespace endpoints = service::endpoints;
  const std::optional<std::string> answer =
      service::FetchText(endpoints::kSignInAgent, endpoints::SignIn(account, password), endpoints::kSignInFetch);
  if (!IsCurrent(attempt)) return;  // cancelled meanwhile: the answer is not used
  // Tested after IsCurrent, so a fetch that fails after a cancel doesn't put the fault text over
  // the ready status.
  if (!answer) return refuse(kServiceFault, nullptr, nullptr);
  SignInReply reply = ReadSignInReply(*answer);

  if (reply.verdict == ReplyVerdict::Accepted) {
    catalogue::SetNodeAccount({account, password});
    catalogue::SetProcessGames(catalogue::FetchGameCatalogue());
    // A cancel during the catalogue fetch is noticed here, before the options, the record and the
    // history are stored.
    if (!IsCurrent(attempt)) return;
    SetStatus("登录成功");
    const UserSettings& settings = UserSettings::Installed();
    StoreSignInOptions(settings, account, password, remember_, autoSignIn_);
    SignInRecord record;
    record.account = account;
    record.password = password;
    record.replyFields = std::move(reply.fields);
    record.expiryLabel = std::move(reply.expiryLabel);
    StoreSignIn(std::move(record));
    RememberAccount(settings, account);
    {
      std::lock_guard<std::mutex> lock(historyMutex_);
      history_ = settings.ReadEnciphered("userdata", "accountlist", "");
    }
    platform::clock::Sleep(kBeforeDrawerMs);
    // Last point where a cancel still prevents the hand-over; the sign-in is already stored by
    // then.
    if (!IsCurrent(attempt)) return;
    PostMessage(kHandOverMessage);
  } else if (reply.verdict == ReplyVerdict::Refused) {
    if (pages_ != nullptr) pages_->SelectItem(1);
  } else {
    return refuse(kServiceFault, nullptr, nullptr);
  }
  // Reached by accepted and refused replies only. The fault branch returns earlier, so its message
  // stays on screen.
  SetStatus(kReadyStatus);
  ShowSignInButton();
  EndAttempt(attempt);
}

}  // namespace core
