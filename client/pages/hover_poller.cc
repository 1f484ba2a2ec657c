// The hover feedback of the game grid: a worker looks at the tiles 5 ms after the panel's hover
// state may have changed (CSecondDialog::WakeHoverPoller), gives the tile under the pointer its
// highlight and delete button and takes them away once the pointer has left both; it also
// words the stop button by whether the pointer is over it. A panel left alone costs no wake-up
// and no tree lock.
#include <string>

#include "pages/game_list.h"
#include "pages/hover_poller.h"
#include "pages/library_page.h"
#include "pages/second_dialog.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "ui/button.h"

namespace pages::library {

namespace {

constexpr char kHoverImage[] = "file='TaskSkin\\GameIconbk.png' dest='0,0,80,100' source='0,0,80,100';";
constexpr int kPollMs = 5;

}  // namespace

void HoverSweep::Run(CSecondDialog& panel) {
  // Tables and controls are read under one lock: the UI thread rebuilds the grid under it.
  ui::TreeLock lock(ui::TreeMutex());
  if (panel.hoverPolling == 1) {
    for (int slot = 0; slot < CSecondDialog::kGridSize; ++slot) {
      ui::Control* button = panel.gridGames[slot].Get();
      if (button == nullptr) continue;
      const std::string name = button->Name();
      if (name == kAddGameEntry) continue;
      ui::Control* background = panel.gridBackgrounds[slot].Get();
      ui::Control* remove = panel.gridDeletes[slot].Get();
      if (button->IsHot()) {
        hovered_ = name;
        if (background != nullptr) background->SetBkImage(kHoverImage);
        if (remove != nullptr) remove->SetVisible(true);
      } else if (name == hovered_ && (remove == nullptr || !remove->IsHot())) {
        if (background != nullptr) background->SetBkImage("");
        if (remove != nullptr) remove->SetVisible(false);
      }
    }
  }
  if (panel.stopSpeed != nullptr) panel.stopSpeed->SetText(panel.stopSpeed->IsHot() ? "停止加速" : "加速成功");
}

void StartHoverPoller(CSecondDialog& panel) {
  panel.HoverWorkers().Start([&panel] {
    HoverSweep sweep;
    // The first sweep words the stop button; every later one follows a wake. Wakes that come
    // while it sleeps its 5 ms make one sweep.
    do {
      platform::clock::Sleep(kPollMs);
      if (panel.HoverWorkers().Stopped()) break;
      sweep.Run(panel);
    } while (panel.HoverWake().Wait() == platform::sync::kWaitSignalled && !panel.HoverWorkers().Stopped());
  });
}

}  // namespace pages::library
