// The four slides of the drawer. Each runs on a worker of the panel, moves the drawer 20 px
// a step every 15 ms with the drawer on top and the panel top-most (so the drawer comes out
// from under the panel), and resumes docking at its end.
#include <utility>

#include "pages/drawer_dialog.h"
#include "pages/drawer_marks.h"
#include "pages/place_window.h"
#include "pages/second_dialog.h"
#include "pages/slide_geometry.h"
#include "platform/clock.h"

namespace pages {

namespace {

// How long the panel lets its first layout settle before the first slide.
constexpr int kInitialSlideDelayMs = 500;
// How long the close buttons wait before reading where the drawer stands.
constexpr int kCloseSlideDelayMs = 20;

}  // namespace

void CSecondDialog::SlideThrough(const std::vector<ui::Rect>& steps) {
  // Queued behind the Show that may come just before (a window that shows comes to the top):
  // raised, the drawer takes its owned panel above it again.
  drawer_.Raise();
  SetTopmost(true);
  for (const ui::Rect& step : steps) {
    if (workers_.Stopped()) break;
    PlaceWindow(drawer_, step);
    platform::clock::Sleep(kSlideStepMs);
  }
  drawer_.SetTopmost(false);
  SetTopmost(false);
}

void CSecondDialog::FinishSlide() {
  docking = 1;
  PostMessage(kDockMessage);
}

void CSecondDialog::ToggleDrawer(std::function<void()> then) {
  // Cleared here, not on the worker, so a second request sees it at once.
  docking = 0;
  const bool started = workers_.Start([this, then = std::move(then)] {
    while (slideDone == 0 && !workers_.Stopped()) platform::clock::Sleep(1);
    // The first slide resumed docking as it ended.
    docking = 0;
    const ui::Rect panel = WindowRect();
    const ui::Rect drawer = drawer_.WindowRect();
    if (!drawerOpen) {
      drawer_.Show(true, false);
      SlideThrough(SlideSteps(SlideKind::Out, panel, drawer));
      drawerOpen = true;
    } else {
      SlideThrough(SlideSteps(SlideKind::ToggleIn, panel, drawer));
      drawer_.Show(false);
      drawerOpen = false;
      switchPending = 0;
      TheDrawerMarks().ClearPageMarks();
    }
    FinishSlide();
    if (then) then();
  });
  if (!started) docking = 1;
}

void CSecondDialog::SlideDrawerClosed() {
  docking = 0;
  const bool started = workers_.Start([this] {
    platform::clock::Sleep(kCloseSlideDelayMs);
    SlideThrough(SlideSteps(SlideKind::CloseIn, WindowRect(), drawer_.WindowRect()));
    // The docking step hides the drawer at the panel's next message.
    drawerOpen = false;
    FinishSlide();
  });
  if (!started) docking = 1;
}

void CSecondDialog::InitialSlide() {
  slideDone = 0;
  const bool started = workers_.Start([this] {
    platform::clock::Sleep(kInitialSlideDelayMs);
    const ui::Rect panel = WindowRect();
    const ui::Rect drawer = drawer_.WindowRect();
    if (drawerOpen) {
      SlideThrough(SlideSteps(SlideKind::CloseIn, panel, drawer));
      drawer_.Show(false);
      drawerOpen = false;
      TheDrawerMarks().ClearPageMarks();
    } else {
      drawer_.Show(true, false);
      SlideThrough(SlideSteps(SlideKind::Out, panel, drawer));
      drawerOpen = true;
    }
    slideDone = 1;
    FinishSlide();
  });
  if (!started) slideDone = 1;
}

}  // namespace pages
