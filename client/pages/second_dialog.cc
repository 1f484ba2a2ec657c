// The main panel: its control table, its pages, docking and the dispatch of its
// notifications. The drawer requests are in open_drawer_page.cc, the slides in slides.cc.
#include "pages/second_dialog.h"

#include <initializer_list>

#include "pages/accel_animation.h"
#include "pages/accel_buttons.h"
#include "pages/boxes.h"
#include "pages/drawer_dialog.h"
#include "pages/drawer_marks.h"
#include "pages/library_page.h"
#include "pages/place_window.h"
#include "pages/repair_page.h"
#include "pages/slide_geometry.h"
#include "pages/window_refs.h"
#include "service/endpoints.h"
#include "ui/button.h"
#include "webpage/address_box.h"

namespace pages {

namespace {

// The client keeps running in the notification area; its icon shows the windows again.
void HidePanels(CSecondDialog& panel, ui::Control&) {
  if (ui::Window* frame = core::WindowRef(core::WindowRole::HomeFrame)) frame->Show(false);
  panel.Drawer().Show(false);
  panel.Show(false);
  if (ui::Window* login = core::WindowRef(core::WindowRole::Login)) login->Show(false);
}

void MinimizePanels(CSecondDialog& panel, ui::Control&) {
  for (ui::Window* window : {static_cast<ui::Window*>(&panel), static_cast<ui::Window*>(&panel.Drawer()),
                             core::WindowRef(core::WindowRole::HomeFrame)}) {
    // Only the home frame can be null here, the other two being addresses of references. The login
    // window, which HidePanels hides too, is left as it is.
    if (window != nullptr) window->SendMessage(ui::msg::kSysCommand, ui::syscmd::kMinimize);
  }
}

// A row binds several control names to one action. InitWindow turns the names into control
// pointers and skips those the skin lacks.
struct PanelButtons {
  std::initializer_list<const char*> names;
  void (*action)(CSecondDialog&, ui::Control&);
};

const PanelButtons kPanelButtons[] = {
    {{"close"}, HidePanels},
    {{"min"}, MinimizePanels},
    {{"开通会员"}, [](CSecondDialog& panel, ui::Control&) { webpage::OpenPage(&panel, service::endpoints::MembershipPage()); }},
    {{"username", "speedset", "advancedset", "加速设置1", "addgame"},
     [](CSecondDialog& panel, ui::Control& sender) { panel.OpenDrawerPage(sender); }},
    {{"Beginspeed"}, [](CSecondDialog& panel, ui::Control&) { accel_buttons::OnBeginSpeed(panel); }},
    {{"changspeed"}, [](CSecondDialog& panel, ui::Control&) { accel_buttons::OnChangeNode(panel); }},
    {{"back"}, [](CSecondDialog& panel, ui::Control&) { library::OnBack(panel); }},
    {{"Stopspeed"}, [](CSecondDialog& panel, ui::Control&) { accel_buttons::OnStopSpeed(panel); }},
    {{"重新加速"}, [](CSecondDialog& panel, ui::Control&) { accel_buttons::OnRetrySpeed(panel); }},
    {{"back1"}, [](CSecondDialog& panel, ui::Control&) { repair::OnConfirmStop(panel); }},
};

}  // namespace

CSecondDialog::CSecondDialog(CDrawerDialog& drawer)
    : SkinnedDialog("MainWnd.xml", &drawer), drawerOpen(core::DrawerOpenFlag()), drawer_(drawer) {
  // Whatever DrawerOpenFlag held before, a new panel counts its drawer as in.
  drawerOpen = false;
}

CSecondDialog::~CSecondDialog() { StopSlides(); }

// Runs from ClosePanels and again from the destructor, so a second call must do no harm. The hover
// poller is told to stop before it is woken: woken first, it could go back to waiting and hold up
// the last StopAndWait.
void CSecondDialog::StopSlides() {
  workers_.StopAndWait();
  hoverWorkers_.Stop();
  WakeHoverPoller();
  hoverWorkers_.StopAndWait();
}

void CSecondDialog::InitWindow() {
  switch_ = Control<ui::TabLayout>("switch");
  focusSink_ = Control("设置焦点");
  stopSpeed = Control<ui::Button>("Stopspeed");
  // Keyed by control pointer, so OnClick compares no names; this needs the skin's controls to
  // exist already.
  for (const PanelButtons& buttons : kPanelButtons) {
    for (const char* name : buttons.names) {
      if (ui::Control* control = Control(name)) clickActions_[control] = buttons.action;
    }
  }
  for (const char* hidden : {"back", "Beginspeed"}) {
    if (ui::Control* control = Control(hidden)) control->SetVisible(false);
  }
  SelectPage(kChosenGamePage);
  pageNumber = 1;
  drawer_.Show(false);
}

void CSecondDialog::SelectPage(int page) {
  if (switch_ != nullptr) switch_->SelectItem(page);
  accel_animation::FollowPage(*this, page);
  WakeHoverPoller();
}

int CSecondDialog::CurrentPage() const { return switch_ != nullptr ? switch_->CurrentSel() : -1; }

std::intptr_t CSecondDialog::HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  Dock();
  if (message == kDockMessage) return 0;
  if (message == ui::msg::kTimer && lParam == 0 && accel_animation::Step(*this, wParam)) return 0;
  const std::intptr_t answer = SkinnedDialog::HandleMessage(message, wParam, lParam);
  // Pointer input is what moves the hover from control to control.
  if (message >= ui::msg::kMouseMove && message <= ui::msg::kMouseWheel) WakeHoverPoller();
  return answer;
}

void CSecondDialog::Dock() {
  // Nothing is placed until slideDone is 1, or docking would pull the drawer back during its
  // slide.
  if (docking == 1 && slideDone == 1 && drawerAttached_ && drawer_.Native() != nullptr) {
    const ui::Rect panel = WindowRect();
    const ui::Rect drawer = drawer_.WindowRect();
    DrawerMarks& marks = TheDrawerMarks();
    // Measured before the drawer is placed below, for SnapBack to undo. With the panel's left at
    // 100 and the drawer's at 900, the offset is 800 less kDrawerInWidth; SnapBack takes it from
    // 900 and gets 100 plus kDrawerInWidth.
    marks.dockOffsetX = drawer.left - panel.left - kDrawerInWidth;
    marks.dockOffsetY = drawer.top - panel.top - kDockTop;
    if (drawerOpen) {
      PlaceWindow(drawer_, {panel.left + kDockLeft, panel.top + kDockTop, panel.left + kDockLeft + kDrawerOutWidth,
                            panel.top + kDockTop + kDrawerHeight});
    } else {
      // Hidden before it moves, so its jump to the panel's left edge and its change of width do
      // not show.
      drawer_.Show(false);
      PlaceWindow(drawer_, {panel.left, panel.top + kDockTop, panel.left + kDrawerInWidth,
                            panel.top + kDockTop + kDrawerHeight});
    }
  }
  // The repair box stays above the panel and the drawer.
  if (ui::Window* repairBox = ui::FindWindowByTitle(kRepairBoxTitle)) {
    ui::NativeWindow* native = repairBox->Native();
    // Dock runs for each message, so a box already top-most is left alone.
    if (native != nullptr && !native->IsTopmost()) repairBox->SetTopmost(true);
  }
}

void CSecondDialog::OnNotify(const ui::Notification& notification) {
  if (notification.type == "windowinit") {
    OnWindowInit();
  } else if (notification.type == "click" && notification.sender != nullptr) {
    OnClick(*notification.sender);
  }
}

void CSecondDialog::OnClick(ui::Control& sender) {
  if (focusSink_ != nullptr) focusSink_->SetFocus();
  // The table wins, then the add-game tile; other senders, plain controls included, go to
  // OnGridClick.
  if (const auto found = clickActions_.find(&sender); found != clickActions_.end()) {
    found->second(*this, sender);
  } else if (&sender == addGameTile) {
    OpenDrawerPage(sender);
  } else {
    library::OnGridClick(*this, sender);
  }
}

void CSecondDialog::OnWindowInit() {
  library::LoadUserGames(*this);
  if (ui::Control* name = Control("username")) name->SetText(drawer_.Account());
  // Page 0 must come last, as the final one selected stays shown.
  for (int page : {1, 2, 3, 4, 5, 6, 0}) SelectPage(page);
  DrawerMarks& marks = TheDrawerMarks();
  // The drawer starts on the membership page, so its mark is set without a click. A first click on
  // speedset, whose triggers include kMember, then snaps an open drawer back before it slides out
  // again.
  if (marks.memberPageMark == 0) marks.memberPageMark = 1;
  drawer_.SelectPage(CDrawerDialog::kMembershipPage);
  InitialSlide();
  library::StartHoverPoller(*this);
}

}  // namespace pages
