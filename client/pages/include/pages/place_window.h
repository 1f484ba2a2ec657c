// Moves and sizes a window in one call. Any thread.
#pragma once

#include "ui/geometry.h"
#include "ui/window.h"

namespace pages {

// Nothing happens when the window already stands there.
void PlaceWindow(ui::Window& window, const ui::Rect& bounds);

}  // namespace pages
