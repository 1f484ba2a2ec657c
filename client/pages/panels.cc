#include "pages/panels.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "accel/live_meter.h"
#include "pages/drawer_dialog.h"
#include "pages/drawer_marks.h"
#include "pages/second_dialog.h"
#include "pages/settings_page.h"

namespace pages {

namespace {

std::atomic<CDrawerDialog*> currentDrawer{nullptr};

// Every drawer the process created. Never freed: other threads may still hold a reference to
// a closed one (the restore thread shows the windows it knows).
std::vector<std::unique_ptr<CDrawerDialog>>& AllDrawers() {
  static auto* drawers = new std::vector<std::unique_ptr<CDrawerDialog>>();
  return *drawers;
}
std::mutex drawersLock;

SkinErrorReporter& Reporter() {
  static SkinErrorReporter reporter;
  return reporter;
}

}  // namespace

DrawerMarks& TheDrawerMarks() {
  static DrawerMarks marks;
  return marks;
}

CDrawerDialog& CreateDrawer(ui::Window& login) {
  auto drawer = std::make_unique<CDrawerDialog>(&login);
  CDrawerDialog& created = *drawer;
  {
    std::lock_guard<std::mutex> lock(drawersLock);
    AllDrawers().push_back(std::move(drawer));
  }
  created.Create(&login, "", kDialogStyle, kDialogExStyle);
  created.CenterWindow();
  created.Show(false);
  currentDrawer = &created;
  return created;
}

void ShowPanelsAfterSignIn(std::string_view account) {
  CDrawerDialog* drawer = currentDrawer;
  if (drawer == nullptr) return;
  drawer->SetAccount(account);
  settings::ShowMembership(*drawer);
  // A window lays out, and so creates what it owns, once it has been shown; the drawer does
  // so now without showing (shown and hidden again, it stood on the screen for a moment
  // before the panel) and reaches the screen only with its slide.
  drawer->PrepareHidden();
}

void ClosePanels() {
  CDrawerDialog* drawer = currentDrawer;
  if (drawer == nullptr) return;
  if (CSecondDialog* panel = drawer->MainPanel()) {
    // The success page's measuring shows on this panel: it ends before the panel goes.
    accel::ProcessLiveMeter().Stop();
    panel->StopSlides();
    panel->Close(1);
  }
  drawer->Close(1);
  // The next sign-in starts from a drawer that shows no page yet.
  TheDrawerMarks().ClearPageMarks();
}

void SetSkinErrorReporter(SkinErrorReporter reporter) { Reporter() = std::move(reporter); }

void ReportSkinError(ui::Window* owner, std::string_view skinFile) {
  if (Reporter()) Reporter()(owner, skinFile);
}

CDrawerDialog* Drawer() { return currentDrawer; }

CSecondDialog* MainPanel() {
  CDrawerDialog* drawer = currentDrawer;
  CSecondDialog* panel = drawer != nullptr ? drawer->MainPanel() : nullptr;
  // The panel object exists with the drawer's window; the panel itself once its window does.
  return panel != nullptr && panel->Native() != nullptr ? panel : nullptr;
}

}  // namespace pages
