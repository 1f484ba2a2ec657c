/*
 * Lists the rectangles a slide moves the drawer through: outwards from the panel's left edge,
 * inwards from where the drawer stands.
 */
#include "pages/slide_geometry.h"

namespace pages {

namespace {

ui::Rect At(int left, int top, int width) { return {left, top, left + width, top + kDrawerHeight}; }

}  // namespace

std::vector<ui::Rect> SlideSteps(SlideKind kind, const ui::Rect& panel, const ui::Rect& drawer) {
  std::vector<ui::Rect> steps;
  switch (kind) {
    case SlideKind::Out:
      for (int d = 0; d < 360; d += kSlideStep) steps.push_back(At(panel.left + d, panel.top + kDockTop, kDrawerOutWidth));
      break;
    case SlideKind::ToggleIn:
      for (int d = 0; d < 360; d += kSlideStep) steps.push_back(At(drawer.left - d, drawer.top, kDrawerInWidth));
      break;
    case SlideKind::CloseIn:
      for (int d = 0; d < 362; d += kSlideStep) {
        // With 20 px steps d ends at 360, the one value above 340, so the last rectangle is
        // shifted by exactly kDockLeft.
        steps.push_back(At(drawer.left - (d > 340 ? kDockLeft : d), drawer.top, kDrawerInWidth));
      }
      break;
  }
  return steps;
}

}  // namespace pages
