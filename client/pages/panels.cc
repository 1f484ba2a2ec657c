#include "pages/panels.h"

#include <memory>
#include <utility>

#include "core/window_refs.h"
#include "pages/drawer_dialog.h"
#include "pages/drawer_marks.h"
#include "pages/second_dialog.h"
#include "pages/settings_page.h"

namespace pages {

namespace {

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
  // Kept with the program's other windows: other threads may still hold a reference to a
  // closed drawer (the restore thread shows the windows it knows).
  auto& created = *static_cast<CDrawerDialog*>(
      core::AdoptWindow(core::WindowRole::Drawer, std::make_unique<CDrawerDialog>(&login)));
  created.Create(&login, "", kDialogStyle, kDialogExStyle);
  created.CenterWindow();
  created.Show(false);
  return created;
}

void ShowPanelsAfterSignIn(std::string_view account) {
  CDrawerDialog* drawer = Drawer();
  if (drawer == nullptr) return;
  drawer->SetAccount(account);
  settings::ShowMembership(*drawer);
  // A window lays out, and so creates what it owns, once it has been shown. Shown and hidden
  // in one turn of the UI thread, the drawer reaches the screen only with its slide.
  drawer->Show(true, false);
  drawer->Show(false);
}

void ClosePanels() {
  CDrawerDialog* drawer = Drawer();
  if (drawer == nullptr) return;
  if (CSecondDialog* panel = drawer->MainPanel()) {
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

CDrawerDialog* Drawer() { return core::WindowAs<CDrawerDialog>(core::WindowRole::Drawer); }

CSecondDialog* MainPanel() {
  CDrawerDialog* drawer = Drawer();
  CSecondDialog* panel = drawer != nullptr ? drawer->MainPanel() : nullptr;
  // The panel object exists with the drawer's window; the panel itself once its window does.
  return panel != nullptr && panel->Native() != nullptr ? panel : nullptr;
}

}  // namespace pages
