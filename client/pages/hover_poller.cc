// The hover feedback of the game grid: a worker looks at the tiles every 5 ms, gives the tile
// under the pointer its highlight and delete button and takes them away once the pointer has
// left both; it also words the stop button by whether the pointer is over it.
#include <string>

#include "pages/game_list.h"
#include "pages/hover_poller.h"
#include "pages/library_page.h"
#include "pages/second_dialog.h"
#include "platform/clock.h"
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
    while (!panel.HoverWorkers().Stopped()) {
      platform::clock::Sleep(kPollMs);
      sweep.Run(panel);
    }
  });
}

}  // namespace pages::library
