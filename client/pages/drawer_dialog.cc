// The drawer: its control table, its pages and the dispatch of its notifications.
#include "pages/drawer_dialog.h"

#include <initializer_list>
#include <utility>

#include "pages/announcements.h"
#include "pages/library_page.h"
#include "pages/panels.h"
#include "pages/repair_page.h"
#include "pages/second_dialog.h"
#include "pages/settings_page.h"
#include "pages/window_refs.h"
#include "service/endpoints.h"
#include "ui/button.h"
#include "webpage/address_box.h"

namespace pages {

namespace {


// One row of the click table: all its control names share one action. The action is a plain
// function pointer, so lambdas in the table cannot capture and get the drawer as an argument.
struct DrawerButtons {
  std::initializer_list<const char*> names;
  void (*action)(CDrawerDialog&, ui::Control&);
};

void SlideIn(CDrawerDialog& drawer, ui::Control&) {
  if (CSecondDialog* panel = drawer.MainPanel()) panel->SlideDrawerClosed();
}

void BackToAdvancedPage(CDrawerDialog& drawer, ui::Control&) { drawer.SelectPage(CDrawerDialog::kAdvancedPage); }

// Changes both windows: the drawer turns to its add-game page, and the main panel, if there is
// one, to the game grid, which is then rebuilt.
void GameCentre(CDrawerDialog& drawer, ui::Control&) {
  drawer.SelectPage(CDrawerDialog::kAddGamePage);
  if (CSecondDialog* panel = drawer.MainPanel()) {
    panel->SelectPage(CSecondDialog::kMyGamesPage);
    library::RebuildGameGrid(*panel, false);
  }
}

const DrawerButtons kDrawerButtons[] = {
    {{"close1", "close2", "close3", "close4", "confirm"}, SlideIn},
    {{"close5", "close6", "close7", "close8", "登录取消", "高级设置确认", "宽带运营商确认"}, BackToAdvancedPage},
    {{"加速日志"}, [](CDrawerDialog& drawer, ui::Control&) { repair::OnShowLog(drawer); }},
    {{"复制日志"}, [](CDrawerDialog& drawer, ui::Control&) { repair::OnCopyLog(drawer); }},
    {{"重置网络", "修复LSP"}, repair::OnRepair},
    {{"登录确定", "开启登录服务", "开启", "关闭", "宽带运营商", "mode0", "mode1", "mode2", "mode3", "mode4", "游戏加速",
      "智能加速", "电信", "移动", "联通", "其他", "vipnod1", "vipnod2", "speedstay", "speedmode"},
     settings::OnSettingsClick},
    {{"刷新节点1", "刷新节点2"}, [](CDrawerDialog& drawer, ui::Control&) { settings::RefreshNodeLists(drawer); }},
    {{"在线客服", "推荐游戏"}, [](CDrawerDialog& drawer, ui::Control&) { webpage::OpenPage(&drawer, service::endpoints::CustomerServiceChat()); }},
    {{"个人中心", "Openmember"}, [](CDrawerDialog& drawer, ui::Control&) { webpage::OpenPage(&drawer, service::endpoints::MembershipPage()); }},
    {{"游戏中心"}, GameCentre},
    {{"切换用户"}, [](CDrawerDialog&, ui::Control&) { core::SwitchUser(); }},
};

const char* const kCategoryOptions[] = {"热门游戏", "STEAM", "ORIGIN", "PS/XBOX", "其他游戏"};

}  // namespace

CDrawerDialog::CDrawerDialog(ui::Window* login) : SkinnedDialog("SlideWnd.xml", login) {}

CDrawerDialog::~CDrawerDialog() = default;

// Looks up the controls once and keys the click actions by control address. The main panel is only
// constructed here; its window is created in OnWindowInit, which uses mainPanel_ unchecked, so
// this must run first.
void CDrawerDialog::InitWindow() {
  switch_ = Control<ui::TabLayout>("switch");
  focusSink_ = Control("设置焦点");
  for (const DrawerButtons& buttons : kDrawerButtons) {
    for (const char* name : buttons.names) {
      // A control the skin lacks is absent: no notification ever matches it.
      if (ui::Control* control = Control(name)) clickActions_[control] = buttons.action;
    }
  }
  SelectPage(kAddGamePage);
  mainPanel_ = std::make_unique<CSecondDialog>(*this);
}

void CDrawerDialog::SelectPage(int page) {
  if (switch_ != nullptr) switch_->SelectItem(page);
}

// -1 means the skin has no "switch" tab layout.
int CDrawerDialog::CurrentPage() const { return switch_ != nullptr ? switch_->CurrentSel() : -1; }

// Does nothing while the drawer is open or before the panel exists. The refresh buttons call the
// settings function directly, so they work with the drawer open.
void CDrawerDialog::RefreshNodeLists() {
  if (mainPanel_ != nullptr && !mainPanel_->drawerOpen) settings::RefreshNodeLists(*this);
}

void CDrawerDialog::SetAccount(std::string_view account) {
  std::lock_guard<std::mutex> lock(accountLock_);
  account_ = std::string(account);
}

// Returns a copy made under the lock, so the caller's text stays valid when SetAccount runs on
// another thread.
std::string CDrawerDialog::Account() const {
  std::lock_guard<std::mutex> lock(accountLock_);
  return account_;
}

void CDrawerDialog::OnNotify(const ui::Notification& notification) {
  const std::string& type = notification.type;
  // Handled ahead of the sender check, so it takes effect even without a sender.
  if (type == "windowinit") {
    OnWindowInit();
    return;
  }
  if (notification.sender == nullptr) return;
  ui::Control& sender = *notification.sender;
  if (type == "click") {
    OnClick(sender);
  } else if (type == "selectchanged") {
    for (const char* name : kCategoryOptions) {
      // Compares addresses, not names; an option the skin lacks gives null and never matches.
      if (&sender == Control(name)) library::OnCategoryChanged(*this, sender);
    }
  } else if (type == "itemselect") {
    if (&sender == Control("VIPlist1") || &sender == Control("VIPlist2")) settings::OnNodeSelected(*this, sender);
  } else if (type == "itemclick") {
    settings::OnNodeRowPressed(*this, sender);
  }
}

// Focus moves to the sink control before any action runs, even for a control with no action. The
// table is searched first, then the game buttons, which change with each category and so are not
// in it.
void CDrawerDialog::OnClick(ui::Control& sender) {
  if (focusSink_ != nullptr) focusSink_->SetFocus();
  if (const auto found = clickActions_.find(&sender); found != clickActions_.end()) {
    found->second(*this, sender);
  } else if (IsCatalogueGameButton(sender)) {
    library::OnCatalogueGame(*this, sender);
  }
}

bool CDrawerDialog::IsCatalogueGameButton(const ui::Control& control) const {
  // Unused slots are null and match nothing: with 4 games listed, only slots 0 to 3 can match.
  for (const ui::Button* button : gameButtons) {
    if (button == &control) return true;
  }
  return false;
}

// Brings up the main panel, then fills the drawer. If the panel's window cannot be created, the
// skin error is reported and the announcement, settings and game list are all skipped.
void CDrawerDialog::OnWindowInit() {
  CSecondDialog& panel = *mainPanel_;
  if (!panel.Create(this, "", kDialogStyle, kDialogExStyle)) {
    ReportSkinError(this, panel.SkinFile());
    return;
  }
  panel.AttachDrawerWindow();
  panel.CenterWindow();
  panel.Show();
  // Copies the account name at this moment, so SetAccount has to be called before the window
  // initialises.
  announcements::StartAnnouncements(*this);
  settings::LoadDrawerSettings(*this);
  library::FillHotGames(*this);
}

}  // namespace pages
