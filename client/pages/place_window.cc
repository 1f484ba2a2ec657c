/*
 * Brings a window to given bounds, moving or resizing it only where they differ, so repeated calls
 * cost no window changes.
 */
#include "pages/place_window.h"

namespace pages {

void PlaceWindow(ui::Window& window, const ui::Rect& bounds) {
  const ui::Rect now = window.WindowRect();
  if (now == bounds) return;
  if (now.left != bounds.left || now.top != bounds.top) window.Move({bounds.left, bounds.top});
  if (now.width() != bounds.width() || now.height() != bounds.height()) {
    window.Resize({bounds.width(), bounds.height()});
  }
}

}  // namespace pages
