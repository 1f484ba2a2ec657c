// The main panel: the window a signed-in user works in (chosen game, my games, the
// acceleration pages), with the drawer docked at its right edge. It is created by the drawer
// and owned by it.
//
// The panel docks the drawer at the start of every message it handles: while the drawer is
// out it sits at (left + 358, top + 40); while it is in, it hides behind the panel. Slides
// move the drawer on worker threads; the flags below are shared with them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "accel/run_panel.h"
#include "pages/skinned_dialog.h"
#include "pages/slide_workers.h"
#include "platform/sync.h"
#include "ui/container.h"

namespace ui {
class Button;
class Control;
class Option;
}  // namespace ui

namespace pages {

class CDrawerDialog;

// It is also the run panel the acceleration run and the stop workers show their progress on
// (panel_run_view.cc); the object outlives its window, so a worker never meets it gone.
class CSecondDialog : public SkinnedDialog, public accel::RunPanel {
 public:
  // The pages of the tab layout `switch`.
  enum Page {
    kChosenGamePage = 0,
    kMyGamesPage = 1,
    kAcceleratingPage = 2,
    kSuccessPage = 3,
    kFailurePage = 4,
    kExpiredPage = 5,
    kStoppingPage = 6,
  };
  // Sent to the panel when a slide ends, so it docks the drawer at once.
  static constexpr std::uint32_t kDockMessage = ui::msg::kUser + 200;
  // The grid of my games (filled by the game library page).
  static constexpr int kGridSize = 100;

  explicit CSecondDialog(CDrawerDialog& drawer);
  // Ends the slide workers (waiting for them) before the window goes.
  ~CSecondDialog() override;

  CDrawerDialog& Drawer() const { return drawer_; }

  // Selects page `page` of `switch`. Any thread.
  void SelectPage(int page);
  int CurrentPage() const;

  // accel::RunPanel, over the skin's controls. Any thread.
  void SetText(accel::PanelLabel label, std::string_view text) override;
  void SetVisible(accel::PanelLabel label, bool visible) override;
  void SelectPage(accel::PanelPage page) override;
  void SetImage(accel::GameImage image, std::string_view imageText) override;

  // Runs a drawer page request of one of the panel's drawer buttons (username, speedset,
  // 加速设置1, advancedset, addgame, the add-game tile). UI thread.
  void OpenDrawerPage(ui::Control& button);
  // Slides the drawer out when it is in, else back in; waits for the first slide to end.
  // Any thread. `then` runs on the worker at the end (may be empty).
  void ToggleDrawer(std::function<void()> then = {});
  // The drawer's close buttons: slides it in over 19 steps.
  void SlideDrawerClosed();

  // Stops the slide workers and the hover poller and waits for them; slides asked for
  // afterwards do not start.
  void StopSlides();
  // The hover poller's thread (the game library starts it).
  SlideWorkers& HoverWorkers() { return hoverWorkers_; }
  // The hover state of the panel's controls may have changed (pointer input reached the
  // panel, the grid or the page changed, `hoverPolling` was set): the hover poller looks
  // again. Between these it sleeps instead of sweeping every 5 ms. Any thread.
  void WakeHoverPoller() { hoverWake_.Set(); }
  platform::sync::AutoResetEvent& HoverWake() { return hoverWake_; }
  // True when no slide runs or waits to run. Any thread.
  bool SlidesIdle() const { return workers_.Idle(); }

  // The drawer's window exists: from now on the panel docks it. UI thread.
  void AttachDrawerWindow() { drawerAttached_ = true; }

  // Shared with the slide workers and the pages (see the file comment).
  std::atomic<std::uint8_t> docking{1};
  std::atomic<std::uint8_t> slideDone{1};
  std::atomic<std::uint8_t> switchPending{0};
  // Set while the drawer is out; the process's flag, which the restore thread reads too.
  std::atomic<bool>& drawerOpen;
  std::atomic<std::uint8_t> hoverPolling{1};
  std::atomic<int> pageNumber{0};

  // Controls the later pages keep: the add-game tile of the grid (UI thread), and the grid
  // itself, slot k for the tile at position k of the screen shown. The grid's tables are
  // rebuilt by the UI thread and swept by the hover poller: handles, written under the tree
  // lock.
  ui::Control* addGameTile = nullptr;
  ui::Button* stopSpeed = nullptr;
  std::array<ui::ControlRef, kGridSize> gridGames{};
  std::array<ui::ControlRef, kGridSize> gridBackgrounds{};
  std::array<ui::ControlRef, kGridSize> gridDeletes{};
  std::array<ui::ControlRef, kGridSize> gridPageDots{};

  std::intptr_t HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

 protected:
  void InitWindow() override;
  void OnNotify(const ui::Notification& notification) override;

 private:
  using ClickAction = std::function<void(CSecondDialog&, ui::Control&)>;

  void OnWindowInit();
  void OnClick(ui::Control& sender);
  // The docking step every message begins with.
  void Dock();
  void InitialSlide();
  // Moves the drawer one slide step at a time, with the z-order a slide keeps. On a worker.
  void SlideThrough(const std::vector<ui::Rect>& steps);
  // The end of every slide: docking resumes at once.
  void FinishSlide();

  CDrawerDialog& drawer_;
  bool drawerAttached_ = false;
  ui::TabLayout* switch_ = nullptr;
  ui::Control* focusSink_ = nullptr;
  std::unordered_map<const ui::Control*, ClickAction> clickActions_;
  SlideWorkers workers_;
  SlideWorkers hoverWorkers_;
  platform::sync::AutoResetEvent hoverWake_;
};

}  // namespace pages
