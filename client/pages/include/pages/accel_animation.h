// The accelerating page's bar "加速动画": it sweeps from empty to full and again for as long
// as the page is shown, so a dial that takes a minute never looks like a hang, and stands
// still on every other page. It runs on a timer of the main panel.
#pragma once

#include <cstdint>

namespace pages {

class CSecondDialog;

namespace accel_animation {

inline constexpr std::uintptr_t kTimerId = 0x4B41;
inline constexpr std::uint32_t kStepMs = 40;
inline constexpr int kStep = 2;  // of the bar's 0..100: one sweep every two seconds

// Starts the sweep from empty when `page` is the accelerating page, stops it on any other.
// Any thread (the run selects its pages from its worker).
void FollowPage(CSecondDialog& panel, int page);

// One step of the sweep for the panel's timer `timerId`; false for another timer. UI thread.
bool Step(CSecondDialog& panel, std::uintptr_t timerId);

}  // namespace accel_animation
}  // namespace pages
