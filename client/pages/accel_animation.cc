/*
 * Keeps the progress bar of the accelerating page moving by a panel timer. FollowPage rewinds the
 * bar and starts the timer on that page and stops it on others; Step advances the bar.
 */
#include "pages/accel_animation.h"

#include "pages/second_dialog.h"
#include "ui/progress.h"

namespace pages::accel_animation {
namespace {

constexpr const char* kBar = "加速动画";

}  // namespace

void FollowPage(CSecondDialog& panel, int page) {
  if (page != CSecondDialog::kAcceleratingPage) {
    panel.KillTimer(nullptr, kTimerId);
    return;
  }
  if (auto* bar = panel.Control<ui::Progress>(kBar)) bar->SetValue(bar->MinValue());
  panel.SetTimer(nullptr, kTimerId, kStepMs);
}

bool Step(CSecondDialog& panel, std::uintptr_t timerId) {
  if (timerId != kTimerId) return false;
  if (auto* bar = panel.Control<ui::Progress>(kBar)) {
    const int next = bar->Value() + kStep;
    // The bar wraps to its minimum only when a step would pass the maximum.
    bar->SetValue(next > bar->MaxValue() ? bar->MinValue() : next);
  }
  return true;
}

}  // namespace pages::accel_animation
