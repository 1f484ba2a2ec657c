// The main panel's drawer buttons. Each asks for one drawer page and keeps a mark of it, so
// that a second click on the button of the page shown slides the drawer in, and a click for
// another page while the drawer is out snaps it in and slides it out again on that page.
#include <cstdint>
#include <string_view>

#include "accel/client_state.h"
#include "pages/drawer_dialog.h"
#include "pages/drawer_marks.h"
#include "pages/place_window.h"
#include "pages/second_dialog.h"
#include "pages/settings_page.h"
#include "pages/slide_geometry.h"

namespace pages {

namespace {

enum Mark : std::uint8_t { kNoMark = 0, kMember = 1, kSpeed = 2, kAdvanced = 4, kSwitchPending = 8 };

// How the drawer is put back at its docked place before it slides out on another page.
enum class Snap {
  MoveThenShow,
  // The panel stays above the drawer while it moves, then both leave the top-most band.
  PanelAboveThenShow,
  // The drawer is moved behind the panel and stays hidden.
  BehindPanel,
};

struct DrawerRequest {
  std::string_view button;
  int page;
  Mark mark;  // set by the click
  std::uint8_t triggers;  // marks that make an open drawer snap back first
  std::uint8_t cleared;   // marks the snap clears
  Snap snap;
  bool speedSettings;  // the acceleration settings page: kind derived, node lists refreshed
};

constexpr DrawerRequest kRequests[] = {
    {"username", CDrawerDialog::kMembershipPage, kMember, kSwitchPending | kAdvanced | kSpeed,
     kSpeed | kAdvanced | kSwitchPending, Snap::MoveThenShow, false},
    {"speedset", CDrawerDialog::kSpeedSettingsPage, kSpeed, kMember | kAdvanced, kMember | kAdvanced,
     Snap::MoveThenShow, true},
    {"加速设置1", CDrawerDialog::kSpeedSettingsPage, kSpeed, kMember | kAdvanced, kMember | kAdvanced,
     Snap::PanelAboveThenShow, true},
    {"advancedset", CDrawerDialog::kAdvancedPage, kAdvanced, kMember | kSpeed, kMember | kSpeed, Snap::MoveThenShow,
     false},
    {"addgame", CDrawerDialog::kAddGamePage, kNoMark, kMember, kMember, Snap::BehindPanel, false},
};
// The grid's add-game tile asks what `addgame` asks.
constexpr const DrawerRequest& kAddGameRequest = kRequests[4];

std::uint8_t MarksSet(const CSecondDialog& panel) {
  const DrawerMarks& marks = TheDrawerMarks();
  return static_cast<std::uint8_t>((marks.memberPageMark ? kMember : 0) | (marks.speedPageMark ? kSpeed : 0) |
                                   (marks.advancedPageMark ? kAdvanced : 0) |
                                   (panel.switchPending ? kSwitchPending : 0));
}

void SetMarks(CSecondDialog& panel, std::uint8_t marks, std::uint8_t value) {
  DrawerMarks& shared = TheDrawerMarks();
  if (marks & kMember) shared.memberPageMark = value;
  if (marks & kSpeed) shared.speedPageMark = value;
  if (marks & kAdvanced) shared.advancedPageMark = value;
  if (marks & kSwitchPending) panel.switchPending = value;
}

void SnapBack(CSecondDialog& panel, Snap snap) {
  CDrawerDialog& drawer = panel.Drawer();
  const DrawerMarks& marks = TheDrawerMarks();
  const ui::Rect now = drawer.WindowRect();
  const int left = now.left - marks.dockOffsetX;
  const int top = now.top - marks.dockOffsetY;
  const ui::Rect docked{left, top, left + kDrawerOutWidth, top + kDrawerHeight};
  switch (snap) {
    case Snap::MoveThenShow:
      PlaceWindow(drawer, docked);
      drawer.Show();
      break;
    case Snap::PanelAboveThenShow:
      panel.SetTopmost(true);
      PlaceWindow(drawer, docked);
      panel.SetTopmost(false);
      drawer.SetTopmost(false);
      drawer.Show();
      break;
    case Snap::BehindPanel:
      drawer.SetTopmost(false);
      panel.SetTopmost(true);
      PlaceWindow(drawer, docked);
      panel.SetTopmost(false);
      break;
  }
}

}  // namespace

void CSecondDialog::OpenDrawerPage(ui::Control& button) {
  const DrawerRequest* request = &button == addGameTile ? &kAddGameRequest : nullptr;
  for (const DrawerRequest& candidate : kRequests) {
    if (request == nullptr && Control(candidate.button) == &button) request = &candidate;
  }
  if (request == nullptr) return;
  const bool fromSuccessPage = request->button == "加速设置1";
  ui::Control* speedset = Control("speedset");
  if (request->speedSettings) {
    settings::DeriveAccelKind(drawer_);
    if (!fromSuccessPage) TheClientState().speedSetOpened = 1;
  }
  if (fromSuccessPage && speedset != nullptr) speedset->SetEnabled(false);
  const bool keepsEnabled = request->button == "speedset";
  if (!keepsEnabled) button.SetEnabled(false);
  if (request->mark != kNoMark && (MarksSet(*this) & request->mark) == 0) SetMarks(*this, request->mark, 1);

  bool toggling = false;
  if (docking == 1 && slideDone == 1) {
    if (request->button != "username") switchPending = 1;
    if ((MarksSet(*this) & request->triggers) != 0 && drawerOpen) {
      SnapBack(*this, request->snap);
      drawerOpen = false;
      SetMarks(*this, request->cleared, 0);
    }
    drawer_.SelectPage(request->page);
    if (request->speedSettings) drawer_.RefreshNodeLists();
    if (docking == 1) {
      toggling = true;
      ToggleDrawer(fromSuccessPage && speedset != nullptr ? [speedset] { speedset->SetEnabled(true); }
                                                          : std::function<void()>());
    }
  }
  if (fromSuccessPage && speedset != nullptr && !toggling) speedset->SetEnabled(true);
  if (!keepsEnabled) button.SetEnabled(true);
}

}  // namespace pages
