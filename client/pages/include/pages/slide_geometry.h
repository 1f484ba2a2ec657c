// Where the drawer stands at each step of a slide. A slide moves it 20 px a step, one step
// every 15 ms, 480 px high:
// - out (ToggleDrawer and InitialSlide opening): from the panel's left edge to its left + 340,
//   382 px wide, at the panel's top + 40; docking then takes it to left + 358;
// - in by ToggleDrawer: 18 steps left from where it stands, 360 px wide, then it is hidden;
// - in by InitialSlide and the drawer's close buttons: 19 steps left from where it stands,
//   the last one exactly 358 px to the left (behind the panel), 360 px wide.
#pragma once

#include <vector>

#include "ui/geometry.h"

namespace pages {

enum class SlideKind { Out, ToggleIn, CloseIn };

inline constexpr int kSlideStep = 20;
inline constexpr int kSlideStepMs = 15;
inline constexpr int kDrawerHeight = 480;
inline constexpr int kDrawerOutWidth = 382;
inline constexpr int kDrawerInWidth = 360;
// The drawer out sits this far right of the panel's left edge, 40 px below its top.
inline constexpr int kDockLeft = 358;
inline constexpr int kDockTop = 40;

// The drawer's rectangle at each step, in order.
std::vector<ui::Rect> SlideSteps(SlideKind kind, const ui::Rect& panel, const ui::Rect& drawer);

}  // namespace pages
