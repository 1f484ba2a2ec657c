// The main panel and the drawer as the rest of the client sees them: created for a sign-in,
// closed for a switch of user. The drawer is owned by the login window; the drawer creates
// the main panel when it is first shown.
//
// The window objects stay allocated until the process ends, so a reference taken from
// Drawer() or MainPanel() never dangles (it may name a closed window, whose operations then
// do nothing).
#pragma once

#include <functional>
#include <string_view>

namespace ui {
class Window;
}

namespace pages {

class CDrawerDialog;
class CSecondDialog;

// Creates a fresh drawer, hidden, owned by `login`; it becomes the process's drawer. The
// login window calls it when it is first laid out, and a switch of user again. UI thread.
CDrawerDialog& CreateDrawer(ui::Window& login);

// A successful sign-in of `account`: fills the membership page and lets the drawer lay out
// for the first time, which creates the main panel, centred; about half a second later the
// panel slides the drawer out from behind it on the membership page. The drawer never shows
// before the panel. The caller hides the login window. Does nothing before CreateDrawer. UI
// thread.
void ShowPanelsAfterSignIn(std::string_view account);

// A switch of user: ends the drawer's slides and closes the main panel and the drawer (a
// drawer that never showed the panel is closed too). The caller then shows the login window
// and creates a fresh drawer. UI thread.
void ClosePanels();

// Told when a window of the family cannot be built from its skin file (named); it shows the
// error and ends the program. Until one is set such a window is simply not shown. UI thread.
using SkinErrorReporter = std::function<void(ui::Window* owner, std::string_view skinFile)>;
void SetSkinErrorReporter(SkinErrorReporter reporter);
void ReportSkinError(ui::Window* owner, std::string_view skinFile);

// The process's drawer and its main panel; null before the first CreateDrawer, and the main
// panel until the drawer has created it. Any thread.
CDrawerDialog* Drawer();
CSecondDialog* MainPanel();

}  // namespace pages
