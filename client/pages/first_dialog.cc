#include "pages/first_dialog.h"

#include <thread>

#include "common/text.h"
#include "core/account_history.h"
#include "core/update_check.h"
#include "core/user_settings.h"
#include "engine/dialnet.h"
#include "pages/drawer_dialog.h"
#include "pages/frame_messages.h"
#include "pages/message_dialog.h"
#include "pages/panels.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/windows.h"
#include "service/endpoints.h"
#include "service/http_client.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/container.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/list.h"
#include "ui/option.h"
#include "webpage/address_box.h"

namespace core {
namespace {

constexpr const char* kAccountTip = "请输入账号后再登陆";
constexpr std::uint32_t kDestroyPauseMs = 500;
constexpr std::uint32_t kFirstFrameWaitMs = 1000;

// The field frames: account field, drop-down, password field and the line between them.
struct FrameLook {
  const char* account;
  const char* combo;
  const char* password;
  const char* divider;
};
constexpr FrameLook kAccountLook{
    "file='TaskSkin\\input_edittop.png' source='0,33,180,65' dest='0,0,180,32'",
    "file='TaskSkin\\input_edittop.png' source='0,33,200,66' dest='0,0,200,33'",
    "file='TaskSkin\\input_editbottom.png' source='0,1,200,33' dest='0,0,200,32'",
    "file='TaskSkin\\input_edittop.png' source='0,65,200,66' dest='0,0,200,1'"};
constexpr FrameLook kPasswordLook{
    "file='TaskSkin\\input_edittop.png' source='0,0,180,32' dest='0,0,180,32'",
    "file='TaskSkin\\input_edittop.png' source='0,0,200,33' dest='0,0,200,33'",
    "file='TaskSkin\\input_editbottom.png' source='0,34,200,66' dest='0,0,200,32'",
    "file='TaskSkin\\input_edittop.png' source='0,65,200,66' dest='0,0,200,1'"};
constexpr FrameLook kNeitherLook{
    "file='TaskSkin\\input_edittop.png' source='0,0,180,32' dest='0,0,180,32'",
    "file='TaskSkin\\input_edittop.png' source='0,0,200,33' dest='0,0,200,33'",
    "file='TaskSkin\\input_editbottom.png' source='0,1,200,33' dest='0,0,200,32'",
    "file='TaskSkin\\input_editbottom.png' source='0,0,200,1' dest='0,0,200,1'"};

bool IsInputMessage(std::uint32_t message) {
  return (message >= ui::msg::kMouseMove && message <= ui::msg::kMouseWheel) || message == ui::msg::kKeyDown ||
         message == ui::msg::kChar || message == ui::msg::kSetFocus || message == ui::msg::kKillFocus;
}

void AddItem(ui::Combo& combo, const std::string& text) {
  auto item = std::make_unique<ui::ListLabelElement>();
  item->SetText(text);
  combo.Add(std::move(item));
}

}  // namespace

CFirstDialog::CFirstDialog(std::string skinFile, ui::Window* owner)
    : pages::SkinnedDialog(std::move(skinFile), owner) {}

void CFirstDialog::InitWindow() {
  combo_ = Find<ui::Combo>("accountcombo");
  account_ = Find<ui::Edit>("accountedit");
  password_ = Find<ui::Edit>("pwdedit");
  rememberOption_ = Find<ui::Option>("zhanghao");
  autoOption_ = Find<ui::Option>("password");
  login_ = Find<ui::Button>("login");
  cancel_ = Find<ui::Button>("quxiao");
  status_ = Find<ui::Label>("tishi");
  accountTip_ = Find<ui::Label>("rszh");
  passwordTip_ = Find<ui::Label>("rsmm");
  divider_ = Find<ui::Label>("分割线");
  pages_ = Find<ui::TabLayout>("switch");
  if (account_ != nullptr) account_->SetDefaultButton(login_);
  if (password_ != nullptr) password_->SetDefaultButton(login_);
  if (pages_ != nullptr) pages_->SelectItem(0);
  if (cancel_ != nullptr) cancel_->SetVisible(false);
  HideTips();
  SetOptions(false, false);
  if (account_ != nullptr) account_->SetFocus();
}

void CFirstDialog::HideTips() {
  if (accountTip_ != nullptr) accountTip_->SetVisible(false);
  if (passwordTip_ != nullptr) passwordTip_->SetVisible(false);
}

void CFirstDialog::SetOptions(bool remember, bool autoSignIn) {
  remember_ = remember;
  autoSignIn_ = autoSignIn;
  if (rememberOption_ != nullptr) rememberOption_->Selected(remember);
  if (autoOption_ != nullptr) autoOption_->Selected(autoSignIn);
}

void CFirstDialog::SetStatus(const std::string& text) {
  if (status_ != nullptr) status_->SetText(text);
}

std::intptr_t CFirstDialog::HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == ui::msg::kDestroy) {
    // Whatever ends the login window ends an acceleration with it.
    StopAcceleration();
    platform::clock::Sleep(kDestroyPauseMs);
  }
  if (message == ui::msg::kFirstFrame) {
    if (ui::Window* frame = WindowRef(WindowRole::HomeFrame)) frame->PostMessage(kLoginShownMessage);
  }
  if (message == kHandOverMessage) {
    EnsureDrawer();
    pages::ShowPanelsAfterSignIn(SignedIn().account);
    Show(false);
    return 0;
  }
  const std::intptr_t answer = pages::SkinnedDialog::HandleMessage(message, wParam, lParam);
  if (IsInputMessage(message)) RefreshFieldFrames();
  return answer;
}

void CFirstDialog::RefreshFieldFrames() {
  if (account_ == nullptr || combo_ == nullptr || password_ == nullptr || divider_ == nullptr) return;
  Attention attention = Attention::Neither;
  if (combo_->IsOpen() || ((account_->IsHot() || account_->IsFocused()) && !password_->IsHot())) {
    attention = Attention::Account;
  } else if (password_->IsHot() || password_->IsFocused()) {
    attention = Attention::Password;
  }
  if (attention == attention_) return;
  attention_ = attention;
  const FrameLook& look = attention == Attention::Account    ? kAccountLook
                          : attention == Attention::Password ? kPasswordLook
                                                             : kNeitherLook;
  divider_->SetVisible(true);
  account_->SetBkImage(look.account);
  combo_->SetBkImage(look.combo);
  password_->SetBkImage(look.password);
  divider_->SetBkImage(look.divider);
}

void CFirstDialog::OnNotify(const ui::Notification& notification) {
  if (notification.type == "windowinit") return OnWindowInit();
  // Before anything the user did: a password without an account goes, and the tips hide.
  if (account_ != nullptr && password_ != nullptr && account_->Text().empty() && !password_->Text().empty()) {
    password_->SetText("");
  }
  HideTips();
  if (accountTip_ != nullptr) accountTip_->SetText(kAccountTip);
  if (notification.sender == nullptr) return;
  if (notification.type == "click") {
    OnClick(notification.sender->Name());
  } else if (notification.type == "itemselect" && notification.sender == combo_) {
    OnAccountSelected(static_cast<int>(notification.wParam));
  }
}

void CFirstDialog::OnWindowInit() {
  SetStatus(kCheckingStatus);
  for (ui::Control* control : {static_cast<ui::Control*>(account_), static_cast<ui::Control*>(password_),
                               static_cast<ui::Control*>(login_)}) {
    if (control != nullptr) control->SetEnabled(false);
  }
  RefreshFieldFrames();
  std::thread([this] { LoadSettings(); }).detach();
}

void CFirstDialog::EnsureDrawer() {
  if (!drawerMade_) CreateDrawer();
}

void CFirstDialog::CreateDrawer() {
  drawerMade_ = true;
  pages::CDrawerDialog& drawer = pages::CreateDrawer(*this);
  if (drawer.Native() == nullptr) {
    core::ReportSkinError(this, "SlideWnd.xml");
    ui::MessageLoop::ForCurrentThread()->Quit(1);
  }
}

void CFirstDialog::OnClick(const std::string& name) {
  if (name == "close") {
    StopAcceleration();
    ui::MessageLoop::ForCurrentThread()->Quit(0);
  } else if (name == "min") {
    if (ui::Window* frame = WindowRef(WindowRole::HomeFrame)) {
      frame->PostMessage(ui::msg::kSysCommand, ui::syscmd::kMinimize);
    }
  } else if (name == "zhanghao") {
    ToggleRemember();
  } else if (name == "password") {
    ToggleAutoSignIn();
  } else if (name == "zhuce") {
    webpage::OpenPage(this, service::endpoints::RegisterPage());
  } else if (name == "mima" || name == "findpw") {
    webpage::OpenPage(this, service::endpoints::RecoverPasswordPage());
  } else if (name == "close1" || name == "namesure") {
    if (pages_ != nullptr) pages_->SelectItem(0);
  } else if (name == "login") {
    StartSignIn();
  } else if (name == "quxiao") {
    CancelSignIn();
  }
}

void CFirstDialog::ToggleRemember() {
  const UserSettings& settings = UserSettings::Installed();
  const std::string account = account_ != nullptr ? account_->Text() : std::string();
  if (remember_) {
    settings.WriteEnciphered(account, "name", "0");
    settings.WriteEnciphered(account, "pass", "0");
    SetOptions(false, false);
  } else {
    settings.WriteEnciphered(account, "name", "1");
    SetOptions(true, autoSignIn_);
  }
}

void CFirstDialog::ToggleAutoSignIn() {
  const UserSettings& settings = UserSettings::Installed();
  const std::string account = account_ != nullptr ? account_->Text() : std::string();
  if (autoSignIn_) {
    settings.WriteEnciphered(account, "pass", "0");
    SetOptions(remember_, false);
  } else {
    settings.WriteEnciphered(account, "pass", "1");
    settings.WriteEnciphered(account, "name", "1");
    SetOptions(true, true);
  }
}

void CFirstDialog::OnAccountSelected(int index) {
  if (combo_ == nullptr || account_ == nullptr || password_ == nullptr) return;
  // The settings worker may rebuild the list at any moment: the item is looked up and read
  // under one hold of the tree lock, through a handle that answers null once it is gone.
  std::string name;
  {
    ui::TreeLock lock(ui::TreeMutex());
    const ui::ControlRef item = combo_->ItemAt(static_cast<std::size_t>(index));
    if (!item.With([&](ui::Control& entry) { name = entry.Text(); })) return;
  }
  combo_->SetEnabled(false);
  const UserSettings& settings = UserSettings::Installed();
  if (name == kClearHistoryItem) {
    SetFocus(nullptr);
    combo_->RemoveAll();
    AddItem(*combo_, kClearHistoryItem);
    settings.WriteEnciphered("userdata", "accountlist", "");
    ClearAccountHistory(settings);
    {
      std::lock_guard<std::mutex> lock(historyMutex_);
      history_.clear();
    }
    ResetForm();
  } else {
    account_->SetText(name);
    const std::string password = settings.ReadEnciphered(name, "password", "0");
    password_->SetText(password);
    const bool remember = common::ReadNumber(settings.ReadEnciphered(name, "name", "0")) == 1;
    const bool autoSignIn = common::ReadNumber(settings.ReadEnciphered(name, "pass", "0")) == 1;
    if (remember) {
      remember_ = true;
      if (rememberOption_ != nullptr) rememberOption_->Selected(true);
      password_->SetText(password);
    } else if (rememberOption_ != nullptr) {
      rememberOption_->Selected(false);
    }
    if (autoSignIn) {
      autoSignIn_ = true;
      if (autoOption_ != nullptr) autoOption_->Selected(true);
    }
  }
  combo_->SetEnabled(true);
}

void CFirstDialog::RefreshAccountList() {
  if (combo_ == nullptr) return;
  std::string history;
  {
    std::lock_guard<std::mutex> lock(historyMutex_);
    history = history_;
  }
  ui::TreeLock lock(ui::TreeMutex());
  combo_->RemoveAll();
  for (const std::string& name : common::SplitText(history, '|')) AddItem(*combo_, name);
  AddItem(*combo_, kClearHistoryItem);
}

void CFirstDialog::ResetForm() {
  if (account_ != nullptr) account_->SetText("");
  if (password_ != nullptr) password_->SetText("");
  const UserSettings& settings = UserSettings::Installed();
  const std::string account = account_ != nullptr ? account_->Text() : std::string();
  settings.WriteEnciphered(account, "name", "0");
  settings.WriteEnciphered(account, "pass", "0");
  SetOptions(false, false);
}

void CFirstDialog::LoadSettings() {
  // The update check must not begin before the window's settings are read: its end makes the
  // form usable, and a form usable while this thread still fills it could have its fields
  // overwritten under the user's hands, or the window closed while the thread still uses it.
  SetUpdateCheckFinished(false);
  const UserSettings& settings = UserSettings::Installed();
  const std::string lastAccount = settings.ReadEnciphered("userdata", "account", "");
  const std::string lastPassword = settings.ReadEnciphered("userdata", "password", "");
  {
    std::lock_guard<std::mutex> lock(historyMutex_);
    history_ = settings.ReadEnciphered("userdata", "accountlist", "");
  }
  const bool remember = common::ReadNumber(settings.ReadEnciphered("userdata", "name", "0")) == 1;
  const bool autoSignIn = common::ReadNumber(settings.ReadEnciphered("userdata", "pass", "0")) == 1;
  RefreshAccountList();
  if (remember) {
    remember_ = true;
    if (rememberOption_ != nullptr) rememberOption_->Selected(true);
    if (account_ != nullptr) account_->SetText(lastAccount);
    if (password_ != nullptr) password_->SetText(lastPassword);
  } else if (rememberOption_ != nullptr) {
    rememberOption_->Selected(false);
  }
  if (autoSignIn) {
    autoSignIn_ = true;
    if (autoOption_ != nullptr) autoOption_->Selected(true);
    StartSignIn();
  }
  CheckForUpdate();
}

void CFirstDialog::CheckForUpdate() {
  // The check's first request loads the HTTP library and the ~25 it pulls in: let the window
  // show its first frame before that competes with it (the form stays disabled until the
  // check ends, and a window the host never draws waits no longer than this).
  WaitForFirstFrame(kFirstFrameWaitMs);
  UpdaterContext context;
  if (auto frame = platform::windows::FindWindowByTitle("Kestro联机加速器 3.1.0")) {
    context.homeFrameHandle = frame->handleId;
    context.processId = frame->pid;
  }
  RunUpdateCheck(platform::fs::InstallDirectory(), context);
  SetUpdateCheckFinished(true);
  for (ui::Control* control : {static_cast<ui::Control*>(account_), static_cast<ui::Control*>(password_),
                               static_cast<ui::Control*>(login_)}) {
    if (control != nullptr) control->SetEnabled(true);
  }
  SetStatus(kReadyStatus);
}

}  // namespace core
